<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AgeTexts</name>
    <message numerus="yes">
        <source>%n months</source>
        <translation>
            <numerusform>%n month</numerusform>
            <numerusform>%n months</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n years</source>
        <translation>
            <numerusform>%n year</numerusform>
            <numerusform>%n years</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nd ago</source>
        <translation>
            <numerusform>%nd ago</numerusform>
            <numerusform>%nd ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nmo ago</source>
        <translation>
            <numerusform>%nmo ago</numerusform>
            <numerusform>%nmo ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%ny ago</source>
        <translation>
            <numerusform>%ny ago</numerusform>
            <numerusform>%ny ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n min ago</source>
        <translation>
            <numerusform>%n min ago</numerusform>
            <numerusform>%n min ago</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BackupSummary</name>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n person</numerusform>
            <numerusform>%n people</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the %n sample people</source>
        <translation>
            <numerusform>the %n sample people</numerusform>
            <numerusform>the %n sample people</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n history entries</source>
        <translation>
            <numerusform>%n history entry</numerusform>
            <numerusform>%n history entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n projects</source>
        <translation>
            <numerusform>%n project</numerusform>
            <numerusform>%n projects</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BoardListTexts</name>
    <message numerus="yes">
        <source>Show All %n</source>
        <translation>
            <numerusform>Show All %n</numerusform>
            <numerusform>Show All %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n could help</source>
        <translation>
            <numerusform>%n could help</numerusform>
            <numerusform>%n could help</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 · asked %n</source>
        <translation>
            <numerusform>%1 · asked %n</numerusform>
            <numerusform>%1 · asked %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to invite</source>
        <translation>
            <numerusform>%n to invite</numerusform>
            <numerusform>%n to invite</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>invited %n</source>
        <translation>
            <numerusform>invited %n</numerusform>
            <numerusform>invited %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>due in %nd</source>
        <translation>
            <numerusform>due in %nd</numerusform>
            <numerusform>due in %nd</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CircleSheetModel</name>
    <message numerus="yes">
        <source>%n picked</source>
        <translation>
            <numerusform>%n picked</numerusform>
            <numerusform>%n picked</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ColdPageTexts</name>
    <message numerus="yes">
        <source>every %nd</source>
        <translation>
            <numerusform>every %nd</numerusform>
            <numerusform>every %nd</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandBar</name>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n person</numerusform>
            <numerusform>%n people</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandCatalogueTexts</name>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n person</numerusform>
            <numerusform>%n people</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people selected</source>
        <translation>
            <numerusform>%n people selected</numerusform>
            <numerusform>%n people selected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FindComposerLookTexts</name>
    <message numerus="yes">
        <source>%n phrasings</source>
        <translation>
            <numerusform>1 phrasing</numerusform>
            <numerusform>%n phrasings</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n ways of saying it, in rotation, so nobody gets a copy-paste. Click to edit them.</source>
        <translation>
            <numerusform>%n ways of saying it, in rotation, so nobody gets a copy-paste. Click to edit them.</numerusform>
            <numerusform>%n ways of saying it, in rotation, so nobody gets a copy-paste. Click to edit them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n phrasings. Edit phrasings</source>
        <translation>
            <numerusform>1 phrasing. Edit phrasings</numerusform>
            <numerusform>%n phrasings. Edit phrasings</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HealthyDetailTexts</name>
    <message numerus="yes">
        <source>every %nd</source>
        <translation>
            <numerusform>every %nd</numerusform>
            <numerusform>every %nd</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %nd</source>
        <translation>
            <numerusform>in %nd</numerusform>
            <numerusform>in %nd</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImportPreviewModel</name>
    <message numerus="yes">
        <source>%n links</source>
        <translation>
            <numerusform>1 link</numerusform>
            <numerusform>%n links</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImportPreviewPage</name>
    <message numerus="yes">
        <source>Update %n new jobs</source>
        <translation>
            <numerusform>Update %n new job</numerusform>
            <numerusform>Update %n new jobs</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImportSheet</name>
    <message numerus="yes">
        <source>Every %n days</source>
        <translation>
            <numerusform>Every %n days</numerusform>
            <numerusform>Every %n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names decoded</source>
        <translation>
            <numerusform>1 name decoded</numerusform>
            <numerusform>%n names decoded</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n with profile links</source>
        <translation>
            <numerusform>%n with profile links</numerusform>
            <numerusform>%n with profile links</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n already in Velka, left out</source>
        <translation>
            <numerusform>%n already in Velka, left out</numerusform>
            <numerusform>%n already in Velka, left out</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them with a new job</source>
        <translation>
            <numerusform>%n of them with a new job</numerusform>
            <numerusform>%n of them with a new job</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n named like someone here, not ticked</source>
        <translation>
            <numerusform>%n named like someone here, not ticked</numerusform>
            <numerusform>%n named like someone here, not ticked</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cards left out: no name, e-mail or phone</source>
        <translation>
            <numerusform>1 card left out: no name, e-mail or phone</numerusform>
            <numerusform>%n cards left out: no name, e-mail or phone</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rows left out: no name, e-mail or phone</source>
        <translation>
            <numerusform>1 row left out: no name, e-mail or phone</numerusform>
            <numerusform>%n rows left out: no name, e-mail or phone</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Keep Warm will remind you when it’s been %n days.</source>
        <translation>
            <numerusform>Keep Warm will remind you when it’s been %n days.</numerusform>
            <numerusform>Keep Warm will remind you when it’s been %n days.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>First reminders start in %1 days, spread over %n days, not all on one morning.</source>
        <translation>
            <numerusform>First reminders start in %1 days, spread over 1 day, not all on one morning.</numerusform>
            <numerusform>First reminders start in %1 days, spread over %n days, not all on one morning.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>With %n people, choose who to keep warm afterwards: select them in Contacts and use Stay in Touch.</source>
        <translation>
            <numerusform>With %n people, choose who to keep warm afterwards: select them in Contacts and use Stay in Touch.</numerusform>
            <numerusform>With %n people, choose who to keep warm afterwards: select them in Contacts and use Stay in Touch.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Update %n People</source>
        <translation>
            <numerusform>Update 1 Person</numerusform>
            <numerusform>Update %n People</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Import %n People</source>
        <translation>
            <numerusform>Import 1 Person</numerusform>
            <numerusform>Import %n People</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people found</source>
        <translation>
            <numerusform>1 person found</numerusform>
            <numerusform>%n people found</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Brought in %n new jobs</source>
        <translation>
            <numerusform>Brought in 1 new job</numerusform>
            <numerusform>Brought in %n new jobs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Added %n people</source>
        <translation>
            <numerusform>Added 1 person</numerusform>
            <numerusform>Added %n people</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Brought in %n new jobs for people already here.</source>
        <translation>
            <numerusform>Brought in 1 new job for people already here.</numerusform>
            <numerusform>Brought in %n new jobs for people already here.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Keep Warm has a congratulations ready for each of them.</source>
        <translation>
            <numerusform>Keep Warm has a congratulations ready for them.</numerusform>
            <numerusform>Keep Warm has a congratulations ready for each of them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n left out, as you chose.</source>
        <translation>
            <numerusform>%n left out, as you chose.</numerusform>
            <numerusform>%n left out, as you chose.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n company websites added from work emails.</source>
        <translation>
            <numerusform>1 company website added from work emails.</numerusform>
            <numerusform>%n company websites added from work emails.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>IntentAnswersTexts</name>
    <message numerus="yes">
        <source>%1, %n days over</source>
        <translation>
            <numerusform>%1, 1 day over</numerusform>
            <numerusform>%1, %n days over</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people are going cold: %1.</source>
        <translation>
            <numerusform>%n people are going cold: %1.</numerusform>
            <numerusform>%n people are going cold: %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KeepWarmBoardTexts</name>
    <message numerus="yes">
        <source>%n going cold</source>
        <translation>
            <numerusform>%n going cold</numerusform>
            <numerusform>%n going cold</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n you’re meeting soon</source>
        <translation>
            <numerusform>%n you’re meeting soon</numerusform>
            <numerusform>%n you’re meeting soon</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n waiting on your Send</source>
        <translation>
            <numerusform>1 waiting on your Send</numerusform>
            <numerusform>%n waiting on your Send</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to review</source>
        <translation>
            <numerusform>%n to review</numerusform>
            <numerusform>%n to review</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n with a new job</source>
        <translation>
            <numerusform>%n with a new job</numerusform>
            <numerusform>%n with a new job</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ManageSourcesModel</name>
    <message numerus="yes">
        <source>Added %n sources.</source>
        <translation>
            <numerusform>Added 1 source.</numerusform>
            <numerusform>Added %n sources.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 and %n more</numerusform>
            <numerusform>%1 and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n couldn’t be reached: %1.</source>
        <translation>
            <numerusform>%n couldn’t be reached: %1.</numerusform>
            <numerusform>%n couldn’t be reached: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n had no feed: %1.</source>
        <translation>
            <numerusform>%n had no feed: %1.</numerusform>
            <numerusform>%n had no feed: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n sent a feed too large to read: %1.</source>
        <translation>
            <numerusform>%n sent a feed too large to read: %1.</numerusform>
            <numerusform>%n sent a feed too large to read: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n were already in your sources.</source>
        <translation>
            <numerusform>1 was already in your sources.</numerusform>
            <numerusform>%n were already in your sources.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n couldn’t be saved.</source>
        <translation>
            <numerusform>%n couldn’t be saved.</numerusform>
            <numerusform>%n couldn’t be saved.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>You’re offline, so %n couldn’t be read. Try again when you’re connected.</source>
        <translation>
            <numerusform>You’re offline, so %n couldn’t be read. Try again when you’re connected.</numerusform>
            <numerusform>You’re offline, so %n couldn’t be read. Try again when you’re connected.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MatchRowLookTexts</name>
    <message numerus="yes">
        <source>%n matches</source>
        <translation>
            <numerusform>1 match</numerusform>
            <numerusform>%n matches</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people in this circle</source>
        <translation>
            <numerusform>1 person in this circle</numerusform>
            <numerusform>%n people in this circle</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OnThisComputer</name>
    <message numerus="yes">
        <source>%n made-up people to try</source>
        <translation>
            <numerusform>%n made-up person to try</numerusform>
            <numerusform>%n made-up people to try</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people · encrypted</source>
        <translation>
            <numerusform>%n person · encrypted</numerusform>
            <numerusform>%n people · encrypted</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sample network, %n made-up people</source>
        <translation>
            <numerusform>Sample network, %n made-up people</numerusform>
            <numerusform>Sample network, %n made-up people</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>On this computer, %n people, encrypted</source>
        <translation>
            <numerusform>On this computer, %n people, encrypted</numerusform>
            <numerusform>On this computer, %n people, encrypted</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %n made-up people and their history go; your own people stay. You can undo this with %1.</source>
        <translation>
            <numerusform>The %n made-up person and their history go; your own people stay. You can undo this with %1.</numerusform>
            <numerusform>The %n made-up people and their history go; your own people stay. You can undo this with %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cleared the sample network’s %n made-up people.</source>
        <translation>
            <numerusform>Cleared the sample network’s %n made-up person.</numerusform>
            <numerusform>Cleared the sample network’s %n made-up people.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cleared the sample network’s %n made-up people. %1 undoes.</source>
        <translation>
            <numerusform>Cleared the sample network’s %n made-up person. %1 undoes.</numerusform>
            <numerusform>Cleared the sample network’s %n made-up people. %1 undoes.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OverduePill</name>
    <message numerus="yes">
        <source>%n days past your stay-in-touch target</source>
        <translation>
            <numerusform>%n day past your stay-in-touch target</numerusform>
            <numerusform>%n days past your stay-in-touch target</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PaneChoiceTexts</name>
    <message numerus="yes">
        <source>%n People</source>
        <translation>
            <numerusform>%n People</numerusform>
            <numerusform>%n People</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PeopleListTexts</name>
    <message numerus="yes">
        <source>%1 of %n</source>
        <translation>
            <numerusform>%1 of %n</numerusform>
            <numerusform>%1 of %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n person</numerusform>
            <numerusform>%n people</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PeopleMenuTexts</name>
    <message numerus="yes">
        <source>Add %n People to Circle</source>
        <translation>
            <numerusform>Add %n People to Circle</numerusform>
            <numerusform>Add %n People to Circle</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Add %n People to Project</source>
        <translation>
            <numerusform>Add %n People to Project</numerusform>
            <numerusform>Add %n People to Project</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Remove %n People from %1</source>
        <translation>
            <numerusform>Remove %n People from %1</numerusform>
            <numerusform>Remove %n People from %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n People…</source>
        <translation>
            <numerusform>Delete %n People…</numerusform>
            <numerusform>Delete %n People…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PeopleSelectionTexts</name>
    <message numerus="yes">
        <source>Every %n Days</source>
        <translation>
            <numerusform>Every %n Days</numerusform>
            <numerusform>Every %n Days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stay in Touch Every %n Days</source>
        <translation>
            <numerusform>Stay in Touch Every %n Days</numerusform>
            <numerusform>Stay in Touch Every %n Days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stay in touch with %1 every %n days.</source>
        <translation>
            <numerusform>Stay in touch with %1 every %n days.</numerusform>
            <numerusform>Stay in touch with %1 every %n days.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n People?</source>
        <translation>
            <numerusform>Delete %n People?</numerusform>
            <numerusform>Delete %n People?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Their %n history entries go with them.</source>
        <translation>
            <numerusform>Their %n history entry goes with them.</numerusform>
            <numerusform>Their %n history entries go with them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n People</source>
        <translation>
            <numerusform>Delete %n People</numerusform>
            <numerusform>Delete %n People</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PersonFormTexts</name>
    <message numerus="yes">
        <source>Every %n days</source>
        <translation>
            <numerusform>Every %n days</numerusform>
            <numerusform>Every %n days</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PersonPageTexts</name>
    <message numerus="yes">
        <source>%1 of %n</source>
        <translation>
            <numerusform>%1 of %n</numerusform>
            <numerusform>%1 of %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 replied to %n %2 finds. Add the tag?</source>
        <translation>
            <numerusform>%1 replied to %n %2 finds. Add the tag?</numerusform>
            <numerusform>%1 replied to %n %2 finds. Add the tag?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %nd</source>
        <translation>
            <numerusform>every %nd</numerusform>
            <numerusform>every %nd</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>New idea: %1 (and %n more).</source>
        <translation>
            <numerusform>New idea: %1 (and %n more).</numerusform>
            <numerusform>New idea: %1 (and %n more).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PhrasingEditorTexts</name>
    <message numerus="yes">
        <source>%n phrasings in rotation</source>
        <translation>
            <numerusform>1 phrasing in rotation</numerusform>
            <numerusform>%n phrasings in rotation</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PlannedNudgeTexts</name>
    <message numerus="yes">
        <source>%1 (%nd)</source>
        <translation>
            <numerusform>%1 (%nd)</numerusform>
            <numerusform>%1 (%nd)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>You have %n finds saved for later.</source>
        <translation>
            <numerusform>You have %n finds saved for later.</numerusform>
            <numerusform>You have %n finds saved for later.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Your sources found %n things that fit people you know.</source>
        <translation>
            <numerusform>Your sources found %n things that fit people you know.</numerusform>
            <numerusform>Your sources found %n things that fit people you know.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people are going cold</source>
        <translation>
            <numerusform>%n people are going cold</numerusform>
            <numerusform>%n people are going cold</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n more): %2</source>
        <translation>
            <numerusform>%1 (and %n more): %2</numerusform>
            <numerusform>%1 (and %n more): %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProjectPageTexts</name>
    <message numerus="yes">
        <source>Invited %n: %1</source>
        <translation>
            <numerusform>Invited %n: %1</numerusform>
            <numerusform>Invited %n: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Asked %n: %1</source>
        <translation>
            <numerusform>Asked %n: %1</numerusform>
            <numerusform>Asked %n: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Show %n More</source>
        <translation>
            <numerusform>Show %n More</numerusform>
            <numerusform>Show %n More</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RecentFindTexts</name>
    <message numerus="yes">
        <source>%n waiting on your Send</source>
        <translation>
            <numerusform>1 waiting on your Send</numerusform>
            <numerusform>%n waiting on your Send</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SelectionCommandsTexts</name>
    <message numerus="yes">
        <source>Add %n People to %1</source>
        <translation>
            <numerusform>Add %n People to %1</numerusform>
            <numerusform>Add %n People to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>New Circle with These %n…</source>
        <translation>
            <numerusform>New Circle with These %n…</numerusform>
            <numerusform>New Circle with These %n…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Remove %n People from %1</source>
        <translation>
            <numerusform>Remove %n People from %1</numerusform>
            <numerusform>Remove %n People from %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n People…</source>
        <translation>
            <numerusform>Delete %n People…</numerusform>
            <numerusform>Delete %n People…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SelectionSummaryTexts</name>
    <message numerus="yes">
        <source>%n people selected</source>
        <translation>
            <numerusform>%n people selected</numerusform>
            <numerusform>%n people selected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n People…</source>
        <translation>
            <numerusform>Delete %n People…</numerusform>
            <numerusform>Delete %n People…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ShareMatches</name>
    <message numerus="yes">
        <source>%n thoughtful touches sent — your network just got warmer.</source>
        <translation>
            <numerusform>1 thoughtful touch sent — your network just got warmer.</numerusform>
            <numerusform>%n thoughtful touches sent — your network just got warmer.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Show %n More</source>
        <translation>
            <numerusform>Show %n More</numerusform>
            <numerusform>Show %n More</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SidebarRowsTexts</name>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n person</numerusform>
            <numerusform>%n people</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to invite</source>
        <translation>
            <numerusform>%n to invite</numerusform>
            <numerusform>%n to invite</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n could help</source>
        <translation>
            <numerusform>%n could help</numerusform>
            <numerusform>%n could help</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days past your stay-in-touch target</source>
        <translation>
            <numerusform>%n day past your stay-in-touch target</numerusform>
            <numerusform>%n days past your stay-in-touch target</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lately fit someone you know</source>
        <translation>
            <numerusform>%n lately fits someone you know</numerusform>
            <numerusform>%n lately fit someone you know</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SourcesPageStateTexts</name>
    <message numerus="yes">
        <source>Reading %n sites</source>
        <translation>
            <numerusform>Reading 1 site</numerusform>
            <numerusform>Reading %n sites</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n couldn’t be read</source>
        <translation>
            <numerusform>%n couldn’t be read</numerusform>
            <numerusform>%n couldn’t be read</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StarterCatalogModel</name>
    <message numerus="yes">
        <source>%n sites added</source>
        <translation>
            <numerusform>1 site added</numerusform>
            <numerusform>%n sites added</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1  ·  %n of your people</source>
        <translation>
            <numerusform>%1  ·  %n of your people</numerusform>
            <numerusform>%1  ·  %n of your people</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusLines</name>
    <message numerus="yes">
        <source>Last texted for %n people · updated %1</source>
        <translation>
            <numerusform>Last texted for %n person · updated %1</numerusform>
            <numerusform>Last texted for %n people · updated %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Last met for %n people · updated %1</source>
        <translation>
            <numerusform>Last met for %n person · updated %1</numerusform>
            <numerusform>Last met for %n people · updated %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Read all %n notes.</source>
        <translation>
            <numerusform>Read your %n note.</numerusform>
            <numerusform>Read all %n notes.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message numerus="yes">
        <source>%n more in Keep Warm</source>
        <translation>
            <numerusform>%n more in Keep Warm</numerusform>
            <numerusform>%n more in Keep Warm</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n going cold</source>
        <translation>
            <numerusform>%n going cold</numerusform>
            <numerusform>%n going cold</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrayLabel</name>
    <message numerus="yes">
        <source>Velka, %n going cold</source>
        <translation>
            <numerusform>Velka, %n going cold</numerusform>
            <numerusform>Velka, %n going cold</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VelkaCommandTexts</name>
    <message numerus="yes">
        <source>%n days over</source>
        <translation>
            <numerusform>%n day over</numerusform>
            <numerusform>%n days over</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WebBackupImportSummaryTexts</name>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n person</numerusform>
            <numerusform>%n people</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n history entries</source>
        <translation>
            <numerusform>1 history entry</numerusform>
            <numerusform>%n history entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Added %n projects.</source>
        <translation>
            <numerusform>Added 1 project.</numerusform>
            <numerusform>Added %n projects.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n were already here, so they were left as they are.</source>
        <translation>
            <numerusform>%n were already here, so they were left as they are.</numerusform>
            <numerusform>%n were already here, so they were left as they are.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WelcomeSheet</name>
    <message numerus="yes">
        <source>%n made-up people are here so you can try everything. They go when you import your own.</source>
        <translation>
            <numerusform>%n made-up people are here so you can try everything. They go when you import your own.</numerusform>
            <numerusform>%n made-up people are here so you can try everything. They go when you import your own.</numerusform>
        </translation>
    </message>
</context>
</TS>
