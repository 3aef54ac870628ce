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
