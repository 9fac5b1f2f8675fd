<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Loomwright</name>
    <message>
        <location filename="../../ProgressSheet.cpp" line="106"/>
        <source>Cancel</source>
        <extracomment>Button title</extracomment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../../CenteredTableCellView.cpp" line="161"/>
        <source>Loading…</source>
        <extracomment>Indicates that something is loading</extracomment>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <location filename="../../CenteredTableCellView.cpp" line="174"/>
        <source>An error occured</source>
        <extracomment>Generic error message</extracomment>
        <translation>Ein Fehler ist aufgetreten</translation>
    </message>
</context>
</TS>
