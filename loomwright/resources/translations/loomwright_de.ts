<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Loomwright</name>
    <message><source>Cancel</source><translation>Abbrechen</translation></message>
    <message><source>Loading…</source><translation>Wird geladen …</translation></message>
    <message><source>An error occured</source><translation>Ein Fehler ist aufgetreten</translation></message>
</context>
</TS>
