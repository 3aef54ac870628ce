<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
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
