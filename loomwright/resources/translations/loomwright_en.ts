<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Loomwright</name>
    <message><source>Cancel</source><translation>Cancel</translation></message>
    <message><source>Loading…</source><translation>Loading…</translation></message>
    <message><source>An error occured</source><translation>An error occured</translation></message>
</context>
</TS>
