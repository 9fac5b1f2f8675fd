<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>TrackTag</name>
    <message><source>Tag: name</source><translation>Name</translation></message>
    <message><source>Tag: artist</source><translation>Artist</translation></message>
    <message><source>Tag: year</source><translation>Year</translation></message>
    <message><source>Tag: trackNumber</source><translation>Track Number</translation></message>
    <message><source>Tag: trackCount</source><translation>Track Count</translation></message>
    <message><source>Tag: discNumber</source><translation>Disc Number</translation></message>
    <message><source>Tag: discCount</source><translation>Disc Count</translation></message>
    <message><source>Tag: genre</source><translation>Genre</translation></message>
    <message><source>Tag: album</source><translation>Album</translation></message>
    <message><source>Tag: albumArtist</source><translation>Album Artist</translation></message>
    <message><source>Tag: sortName</source><translation>Sort Name</translation></message>
    <message><source>Tag: sortArtist</source><translation>Sort Artist</translation></message>
    <message><source>Tag: sortAlbum</source><translation>Sort Album</translation></message>
    <message><source>Tag: sortAlbumArtist</source><translation>Sort Album Artist</translation></message>
    <message><source>Tag: composer</source><translation>Composer</translation></message>
    <message><source>Tag: sortComposer</source><translation>Sort Composer</translation></message>
    <message><source>Tag: comment</source><translation>Comment</translation></message>
</context>
</TS>
