<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ActionRules</name>
    <message>
        <location filename="../../ui/mainwindow/ActionRules.cpp" line="76"/>
        <source>The media library is not running.</source>
        <extracomment>Tooltip and status tip of the disabled &quot;Add Selection&quot; action while the media library is not running</extracomment>
        <translation>Die Mediathek ist nicht geöffnet.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ActionRules.cpp" line="80"/>
        <source>Nothing is selected in the media library.</source>
        <extracomment>Tooltip and status tip of the disabled &quot;Add Selection&quot; action while no tracks are selected in the media library</extracomment>
        <translation>In der Mediathek ist nichts ausgewählt.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ActionRules.cpp" line="90"/>
        <source>Tracks of the media application cannot be renamed here: it keeps its files itself.</source>
        <extracomment>Tooltip and status tip of the disabled &quot;Rename Files…&quot; action when the selected tracks are the media application&apos;s</extracomment>
        <translation>Titel der Medienbibliothek können hier nicht umbenannt werden: Sie verwaltet ihre Dateien selbst.</translation>
    </message>
</context>
<context>
    <name>AlbumMatcher</name>
    <message>
        <location filename="../../core/matching/AlbumMatcher.cpp" line="124"/>
        <source>The tracks have no album or artist to search for.</source>
        <extracomment>Why a group of tracks stays unmatched: no tags to search by, or nothing found for the search term (%1)</extracomment>
        <translation>Die Titel haben kein Album und keinen Interpreten, nach denen gesucht werden kann.</translation>
    </message>
    <message>
        <location filename="../../core/matching/AlbumMatcher.cpp" line="125"/>
        <source>The store found no album for “%1”.</source>
        <translation>Der Store hat kein Album für „%1“ gefunden.</translation>
    </message>
    <message>
        <location filename="../../core/matching/AlbumMatcher.cpp" line="145"/>
        <location filename="../../core/matching/AlbumMatcher.cpp" line="203"/>
        <source>The store could not be asked.</source>
        <extracomment>Why a group of tracks stays unmatched: the store&apos;s search failed (its error follows)
----------
Why a group of tracks stays unmatched: the lookups failed, or no album was left to look up</extracomment>
        <translation>Der Store konnte nicht gefragt werden.</translation>
    </message>
    <message>
        <location filename="../../core/matching/AlbumMatcher.cpp" line="204"/>
        <source>No album of the store fits these tracks.</source>
        <translation>Kein Album des Stores passt zu diesen Titeln.</translation>
    </message>
    <message>
        <location filename="../../core/matching/AlbumMatcher.cpp" line="222"/>
        <source>No album of the store fits these tracks well enough; the nearest was “%1” by %2.</source>
        <extracomment>Why a group of tracks stays unmatched: %1 is the name of the album that fit best, %2 its artist</extracomment>
        <translation>Kein Album des Stores passt gut genug zu diesen Titeln; am nächsten kam „%1“ von %2.</translation>
    </message>
</context>
<context>
    <name>AlbumTableCellView</name>
    <message>
        <location filename="../../ui/rows/AlbumTableCellView.cpp" line="128"/>
        <source>Show Error</source>
        <extracomment>Tool tip of the button that shows why an album&apos;s tracks could not be loaded.</extracomment>
        <translation>Fehler anzeigen</translation>
    </message>
    <message>
        <location filename="../../ui/rows/AlbumTableCellView.cpp" line="174"/>
        <source>%1 · Failed to load tracks: %2</source>
        <extracomment>The second line of an album whose tracks failed to load: %1 is the artist, %2 the reason, e.g. &quot;The network request timed out.&quot;</extracomment>
        <translation>%1 · Titel konnten nicht geladen werden: %2</translation>
    </message>
    <message>
        <location filename="../../ui/rows/AlbumTableCellView.cpp" line="198"/>
        <source>Select</source>
        <extracomment>Button title for &apos;selecting a search result&apos;</extracomment>
        <translation>Auswählen</translation>
    </message>
    <message>
        <location filename="../../ui/rows/AlbumTableCellView.cpp" line="201"/>
        <source>Added</source>
        <extracomment>Button title for a search result that is already present</extracomment>
        <translation>Hinzugefügt</translation>
    </message>
    <message>
        <location filename="../../ui/rows/AlbumTableCellView.cpp" line="216"/>
        <source>%1 · best fit, %2 of %3</source>
        <extracomment>A search result&apos;s artist with its year and number of tracks (%1), then how many (%2) of the selected unsorted tracks (%3) the album fits, where no other result fits as many</extracomment>
        <translation>%1 · passt am besten, zu %2 von %3</translation>
    </message>
    <message>
        <location filename="../../ui/rows/AlbumTableCellView.cpp" line="221"/>
        <source>%1 · fits %2 of %3</source>
        <extracomment>A search result&apos;s artist with its year and number of tracks (%1), then how many (%2) of the selected unsorted tracks (%3) the album fits by its name, artist, track count and year, or by its songs once they are known</extracomment>
        <translation>%1 · passt zu %2 von %3</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/rows/AlbumTableCellView.cpp" line="233"/>
        <source>%n tracks</source>
        <extracomment>Number of tracks of an album in a search result&apos;s row</extracomment>
        <translation>
            <numerusform>%n Titel</numerusform>
            <numerusform>%n Titel</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/rows/AlbumTableCellView.cpp" line="235"/>
        <source> · </source>
        <extracomment>Separator between the artist, year and number of tracks of a search result</extracomment>
        <translation> · </translation>
    </message>
</context>
<context>
    <name>AppDelegate</name>
    <message>
        <location filename="../../ui/mainwindow/AppDelegate.cpp" line="54"/>
        <source>The settings file “%1” cannot be read: %2.</source>
        <extracomment>Why the settings were not read at start. %1 is the settings file&apos;s path, %2 the system&apos;s reason (e.g. &quot;Permission denied&quot;).</extracomment>
        <translation>Die Einstellungsdatei „%1“ kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/AppDelegate.cpp" line="58"/>
        <source>The settings file “%1” is not a text in UTF-8.</source>
        <extracomment>Why the settings were not read at start. %1 is the settings file&apos;s path.</extracomment>
        <translation>Die Einstellungsdatei „%1“ ist kein Text in UTF-8.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/AppDelegate.cpp" line="62"/>
        <source>The settings file “%1” holds lines that are not settings.</source>
        <extracomment>Why the settings were not read at start. %1 is the settings file&apos;s path.</extracomment>
        <translation>Die Einstellungsdatei „%1“ enthält Zeilen, die keine Einstellungen sind.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/AppDelegate.cpp" line="68"/>
        <source>It was left as it is. Sorrelby starts with its default settings, and changes made now are not kept.</source>
        <extracomment>After the reason why the settings file was not read, when it could not be moved aside.</extracomment>
        <translation>Sie bleibt, wie sie ist. Sorrelby startet mit den Standardeinstellungen; was Sie jetzt ändern, wird nicht gespeichert.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/AppDelegate.cpp" line="71"/>
        <source>It was kept unchanged as “%1”. Sorrelby starts with its default settings.</source>
        <extracomment>After the reason why the settings file was not read. %1 is the path it was moved to.</extracomment>
        <translation>Sie wurde unverändert als „%1“ aufbewahrt. Sorrelby startet mit den Standardeinstellungen.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/AppDelegate.cpp" line="74"/>
        <source>Your settings could not be read.</source>
        <extracomment>Alert shown at start when the settings file could not be used.</extracomment>
        <translation>Ihre Einstellungen konnten nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>ApplicationMetadata</name>
    <message>
        <location filename="ApplicationMetadata.cpp" line="7"/>
        <source>Sorrelby</source>
        <extracomment>The program&apos;s name in a software centre; a name, kept as it is</extracomment>
        <translation>Sorrelby</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="9"/>
        <source>Music Tag Editor</source>
        <extracomment>The desktop menu&apos;s generic name of the program, shown beside its name</extracomment>
        <translation>Musik-Tag-Editor</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="11"/>
        <source>Complete a music library’s tags from an online store catalogue</source>
        <extracomment>The one-line summary of the program, in the desktop menu and a software centre</extracomment>
        <translation>Die Tags einer Musiksammlung aus dem Katalog eines Online-Stores vervollständigen</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="13"/>
        <source>Sorrelby looks up the albums of your music library in an online store catalogue and writes the store’s names, artists, years, track and disc numbers, genres and sort names into your tracks, with the album artwork if you want it.</source>
        <extracomment>The first paragraph of the program&apos;s description in a software centre</extracomment>
        <translation>Sorrelby sucht die Alben Ihrer Musiksammlung im Katalog eines Online-Stores und schreibt die Namen, Interpreten, Jahre, Titel- und CD-Nummern, Genres und Sortiernamen des Stores in Ihre Titel, auf Wunsch auch mit den Albumcovern.</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="15"/>
        <source>Add the tracks selected in your media application, search the store, pick the album, drag the tracks onto it, and save. For each tag you choose whether saving writes the store’s value, clears it, or leaves it alone.</source>
        <extracomment>The second paragraph of the program&apos;s description in a software centre</extracomment>
        <translation>Fügen Sie die in Ihrer Medienanwendung ausgewählten Titel hinzu, suchen Sie im Store, wählen Sie das Album, ziehen Sie die Titel darauf und speichern Sie. Für jedes Tag legen Sie fest, ob beim Speichern der Wert des Stores geschrieben, das Tag gelöscht oder unverändert gelassen wird.</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="17"/>
        <source>The tracks paired with the album’s songs</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Die Titel mit den Songs des Albums gepaart</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="19"/>
        <source>The empty window</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Das leere Fenster</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="21"/>
        <source>The library’s selection added: every track unsorted</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Die Auswahl der Sammlung hinzugefügt: alle Titel unsortiert</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="23"/>
        <source>Search results for “the lanterns”</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Suchergebnisse für „the lanterns“</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="25"/>
        <source>The album with its tracks</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Das Album mit seinen Titeln</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="27"/>
        <source>After saving: every track ticked</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Nach dem Speichern: alle Titel abgehakt</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="29"/>
        <source>The demo: Sorrelby on the left, the media library on the right</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Die Demo: links Sorrelby, rechts die Mediensammlung</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="31"/>
        <source>The General preferences: artwork files</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Die allgemeinen Einstellungen: Coverdateien</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="33"/>
        <source>The Store preferences: country, English texts, number of results</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Die Store-Einstellungen: Land, englische Texte, Anzahl der Ergebnisse</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="35"/>
        <source>The Tags preferences: what saving does to each tag</source>
        <extracomment>The caption of a screenshot in a software centre</extracomment>
        <translation>Die Tag-Einstellungen: was das Speichern mit jedem Tag macht</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="37"/>
        <source>tags</source>
        <extracomment>A search word that finds the program in menus and software centres</extracomment>
        <translation>Tags</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="39"/>
        <source>music</source>
        <extracomment>A search word that finds the program in menus and software centres</extracomment>
        <translation>Musik</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="41"/>
        <source>album</source>
        <extracomment>A search word that finds the program in menus and software centres</extracomment>
        <translation>Album</translation>
    </message>
    <message>
        <location filename="ApplicationMetadata.cpp" line="43"/>
        <source>artwork</source>
        <extracomment>A search word that finds the program in menus and software centres</extracomment>
        <translation>Cover</translation>
    </message>
</context>
<context>
    <name>Artwork</name>
    <message>
        <location filename="../../core/catalogue/Artwork.cpp" line="118"/>
        <source>Untitled Album</source>
        <extracomment>The file name (without extension) of the cover of an album whose name is empty.</extracomment>
        <translation>Unbenanntes Album</translation>
    </message>
    <message>
        <location filename="../../core/catalogue/Artwork.cpp" line="126"/>
        <source>The covers cannot be saved to “%1”: it is not a local folder.</source>
        <extracomment>Error message: covers can only be saved into a folder on this computer. %1 is the folder&apos;s address.</extracomment>
        <translation>Die Cover können nicht in „%1“ gespeichert werden: Das ist kein Ordner auf diesem Computer.</translation>
    </message>
    <message>
        <location filename="../../core/catalogue/Artwork.cpp" line="139"/>
        <source>The folder “%1” could not be created: %2.</source>
        <extracomment>Error message: the folder for covers could not be made. %1 is its path, %2 the system&apos;s reason (e.g. &quot;Not a directory&quot;).</extracomment>
        <translation>Der Ordner „%1“ konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <location filename="../../core/catalogue/Artwork.cpp" line="149"/>
        <source>The cover file “%1” could not be written: %2.</source>
        <extracomment>Error message: a cover file could not be written. %1 is its path, %2 the system&apos;s reason (e.g. &quot;No space left on device&quot;).</extracomment>
        <translation>Die Coverdatei „%1“ konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <location filename="../../core/catalogue/Artwork.cpp" line="172"/>
        <source>The cover file “%1” was not written: what it changes could not be kept for Undo.</source>
        <extracomment>Error message: a cover file was not written, as the undo journal could not note it first. %1 is its path.</extracomment>
        <translation>Die Coverdatei „%1“ wurde nicht geschrieben: Was sie ändert, konnte nicht zum Widerrufen festgehalten werden.</translation>
    </message>
</context>
<context>
    <name>ArtworkImage</name>
    <message>
        <location filename="../../core/catalogue/ArtworkImage.cpp" line="33"/>
        <source>The cover could not be read as an image.</source>
        <extracomment>Error message: the data fetched for a cover is not an image.</extracomment>
        <translation>Das Cover konnte nicht als Bild gelesen werden.</translation>
    </message>
</context>
<context>
    <name>ChangesPane</name>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="44"/>
        <source>written</source>
        <extracomment>In the changes pane: saving writes the store&apos;s value into this tag</extracomment>
        <translation>geschrieben</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="47"/>
        <source>cleared</source>
        <extracomment>In the changes pane: saving empties this tag</extracomment>
        <translation>geleert</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="52"/>
        <source>left alone</source>
        <extracomment>In the changes pane: saving does not touch this tag</extracomment>
        <translation>unverändert</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="58"/>
        <source>not known yet</source>
        <extracomment>In the changes pane: the library track&apos;s current value has not been read yet</extracomment>
        <translation>noch nicht bekannt</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="68"/>
        <source>unreadable</source>
        <extracomment>In the changes pane: a cover whose picture cannot be read, in place of its size</extracomment>
        <translation>unlesbar</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="71"/>
        <source>%1 × %2</source>
        <extracomment>In the changes pane: a cover&apos;s size in pixels, %1 its width, %2 its height</extracomment>
        <translation>%1 × %2</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="85"/>
        <source>%n covers (%1)</source>
        <extracomment>In the changes pane: the covers embedded in a library track; %n how many, %1 their sizes in their order</extracomment>
        <translation>
            <numerusform>%n Cover (%1)</numerusform>
            <numerusform>%n Cover (%1)</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="107"/>
        <source>Select a paired track or album to see what saving will change.</source>
        <extracomment>Shown in the changes pane when the selection holds no paired library track</extracomment>
        <translation>Wählen Sie einen zugeordneten Titel oder ein Album, um zu sehen, was das Speichern ändert.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="118"/>
        <source>Tag</source>
        <extracomment>Column of the changes pane: the tag&apos;s name</extracomment>
        <translation>Tag</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="120"/>
        <source>Now</source>
        <extracomment>Column of the changes pane: the library track&apos;s value now</extracomment>
        <translation>Jetzt</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="122"/>
        <source>After Saving</source>
        <extracomment>Column of the changes pane: the value after saving</extracomment>
        <translation>Nach dem Speichern</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="124"/>
        <source>Saving</source>
        <extracomment>Column of the changes pane: what saving does to the tag (written, cleared, left alone)</extracomment>
        <translation>Speichern</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="228"/>
        <source>%1 ← “%2”</source>
        <extracomment>A group of rows in the changes pane: %1 the library track&apos;s file, %2 the store&apos;s song it receives</extracomment>
        <translation>%1 ← „%2“</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="236"/>
        <source>its album is gone; nothing is written.</source>
        <extracomment>In the changes pane: nothing is written because the song&apos;s album has left the window</extracomment>
        <translation>Sein Album ist nicht mehr da; es wird nichts geschrieben.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="261"/>
        <source>Covers</source>
        <extracomment>Row of the changes pane for the covers embedded in the library track</extracomment>
        <translation>Cover</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="303"/>
        <source>left alone: the file&apos;s cover is at least as large as the album&apos;s (%1)</source>
        <extracomment>In the changes pane: the album&apos;s cover is not embedded, since the file&apos;s own front cover is at least as large; %1 the album&apos;s cover&apos;s size</extracomment>
        <translation>unverändert: das Cover der Datei ist mindestens so groß wie das des Albums (%1)</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="307"/>
        <source>%1 — %2</source>
        <extracomment>In the changes pane: what saving does to the covers, %1, and why the album&apos;s cover is not among them, %2</extracomment>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="79"/>
        <source>none</source>
        <extracomment>In the changes pane: the library track holds no cover</extracomment>
        <translation>keine</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="293"/>
        <source>%n covers replaced by the album&apos;s cover (%1)</source>
        <extracomment>In the changes pane: saving takes %n covers out of the file and puts the album&apos;s in; %1 its size</extracomment>
        <translation>
            <numerusform>%n Cover durch das Cover des Albums (%1) ersetzt</numerusform>
            <numerusform>%n Cover durch das Cover des Albums (%1) ersetzt</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="296"/>
        <source>the album&apos;s cover (%1) embedded</source>
        <extracomment>In the changes pane: saving puts the album&apos;s cover into the file; %1 its size</extracomment>
        <translation>das Cover des Albums (%1) eingebettet</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="299"/>
        <source>deleted</source>
        <extracomment>In the changes pane: saving deletes every embedded cover (&quot;Clear Artworks&quot;)</extracomment>
        <translation>gelöscht</translation>
    </message>
</context>
<context>
    <name>CoverEmbedding</name>
    <message>
        <location filename="../../core/saving/CoverEmbedding.cpp" line="50"/>
        <source>The album has no cover.</source>
        <extracomment>Why no cover was put into a library track&apos;s file</extracomment>
        <translation>Das Album hat kein Cover.</translation>
    </message>
    <message>
        <location filename="../../core/saving/CoverEmbedding.cpp" line="53"/>
        <source>The album&apos;s cover could not be fetched: %1</source>
        <extracomment>Why no cover was put into a library track&apos;s file; %1: the reason</extracomment>
        <translation>Das Cover des Albums konnte nicht geladen werden: %1</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ChangesPane.cpp" line="173"/>
        <source>The media library did not give the track&apos;s covers.</source>
        <translation>Die Mediathek hat die Cover des Titels nicht geliefert.</translation>
    </message>
    <message>
        <location filename="../../core/saving/CoverEmbedding.cpp" line="116"/>
        <source>The media library refused to write the covers.</source>
        <extracomment>Why the covers of a library track were left as they were</extracomment>
        <translation>Die Mediathek hat das Schreiben der Cover abgelehnt.</translation>
    </message>
</context>
<context>
    <name>CoverFileClaims</name>
    <message>
        <location filename="../../core/saving/CoverFileClaims.cpp" line="19"/>
        <source>“%1” is the cover of “%2” by %3 in this save: the cover of “%4” by %5 was not saved.</source>
        <extracomment>Why a cover was not saved: %1 the cover file&apos;s name, %2 and %3 the album and artist that took it in the same save, %4 and %5 the album and artist whose cover was not saved</extracomment>
        <translation>„%1“ ist bei diesem Speichern das Cover von „%2“ von %3: Das Cover von „%4“ von %5 wurde nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>DBusScriptingConnection</name>
    <message>
        <location filename="../../core/library/DBusScriptingConnection.cpp" line="209"/>
        <source>The value cannot be sent to the media library.</source>
        <extracomment>A value that the scripting interface cannot carry, refused before it is sent</extracomment>
        <translation>Dieser Wert kann nicht an die Mediathek übergeben werden.</translation>
    </message>
    <message>
        <location filename="../../core/library/DBusScriptingConnection.cpp" line="222"/>
        <source>The media application was busy with other requests. Save again in a moment.</source>
        <extracomment>Why a track was not written: the media application held as many requests as it takes (large covers of other programs); its own words follow as a detail</extracomment>
        <translation>Die Mediathek war mit anderen Anfragen beschäftigt. Speichern Sie gleich noch einmal.</translation>
    </message>
    <message>
        <location filename="../../core/library/DBusScriptingConnection.cpp" line="260"/>
        <source>The media application did not write this tag.</source>
        <extracomment>Why the media application did not write a tag it was sent; its own words follow as a detail</extracomment>
        <translation>Die Mediathek hat dieses Tag nicht geschrieben.</translation>
    </message>
    <message>
        <location filename="../../core/library/DBusScriptingConnection.cpp" line="310"/>
        <source>The track is no longer in the media library.</source>
        <extracomment>Why a track was not written: the media application no longer has it; its own words follow as a detail</extracomment>
        <translation>Der Titel ist nicht mehr in der Mediathek.</translation>
    </message>
    <message>
        <location filename="../../core/library/DBusScriptingConnection.cpp" line="314"/>
        <source>The media application does not know one of the tags.</source>
        <extracomment>Why a track was not written: the media application does not know a tag it was sent; its own words follow as a detail</extracomment>
        <translation>Die Mediathek kennt eines der Tags nicht.</translation>
    </message>
    <message>
        <location filename="../../core/library/DBusScriptingConnection.cpp" line="318"/>
        <source>The media application refused one of the values.</source>
        <extracomment>Why a track was not written: the media application refused a value it was sent; its own words follow as a detail</extracomment>
        <translation>Die Mediathek hat einen der Werte abgelehnt.</translation>
    </message>
    <message>
        <location filename="../../core/library/DBusScriptingConnection.cpp" line="321"/>
        <source>The media application could not write the file.</source>
        <extracomment>Why a track was not written: the media application could not write its file (read-only, no space, ...); its own words follow as a detail</extracomment>
        <translation>Die Mediathek konnte die Datei nicht schreiben.</translation>
    </message>
</context>
<context>
    <name>DescriptiveError</name>
    <message>
        <location filename="../../core/errors/DescriptiveError.cpp" line="30"/>
        <source>The network request timed out.</source>
        <extracomment>Error message informing the user that the network request timed out.</extracomment>
        <translation>Die Netzwerkanfrage wurde nicht rechtzeitig beantwortet.</translation>
    </message>
    <message>
        <location filename="../../core/errors/DescriptiveError.cpp" line="34"/>
        <source>You are not connected to the internet.</source>
        <extracomment>Error message informing the user that he is not connected to the internet.</extracomment>
        <translation>Sie sind nicht mit dem Internet verbunden.</translation>
    </message>
    <message>
        <location filename="../../core/errors/DescriptiveError.cpp" line="47"/>
        <source>Please check your network connection and try again. If that does not help it may be possible that Apple&apos;s Search API service is currently offline. Please try again later.</source>
        <extracomment>Error recovery suggestion for &apos;time out&apos; error.</extracomment>
        <translation>Bitte prüfen Sie Ihre Netzwerkverbindung und versuchen Sie es erneut. Hilft das nicht, ist der Suchdienst von Apple vielleicht gerade nicht erreichbar. Versuchen Sie es dann bitte später noch einmal.</translation>
    </message>
    <message>
        <location filename="../../core/errors/DescriptiveError.cpp" line="53"/>
        <source>Please check your network connection and try again.</source>
        <extracomment>Error recovery suggestion for &apos;not connected to the internet&apos; error.</extracomment>
        <translation>Bitte prüfen Sie Ihre Netzwerkverbindung und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>Error</name>
    <message>
        <location filename="../../../platform/Error.cpp" line="30"/>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <extracomment>Error message for an error that brings no text of its own. %1 is the error&apos;s domain, %2 its code.</extracomment>
        <translation>Der Vorgang konnte nicht abgeschlossen werden. (Fehler %2 in %1.)</translation>
    </message>
</context>
<context>
    <name>ErrorPresenter</name>
    <message>
        <location filename="../../ui/mainwindow/ErrorPresenter.cpp" line="21"/>
        <source>OK</source>
        <extracomment>Button title</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/ErrorPresenter.cpp" line="23"/>
        <source>Try Again</source>
        <extracomment>Button title for error alerts offering the user to try again.</extracomment>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>FileAdding</name>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="33"/>
        <source>Stopped adding files: %n tracks were added.</source>
        <extracomment>Status bar text after the user stopped adding files; %n tracks had been read by then</extracomment>
        <translation>
            <numerusform>Hinzufügen abgebrochen: %n Titel wurde hinzugefügt.</numerusform>
            <numerusform>Hinzufügen abgebrochen: %n Titel wurden hinzugefügt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="36"/>
        <source>Added %n tracks.</source>
        <extracomment>Status bar text after files and folders were added to the window; %n tracks read</extracomment>
        <translation>
            <numerusform>%n Titel hinzugefügt.</numerusform>
            <numerusform>%n Titel hinzugefügt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="40"/>
        <source>%n files that are not audio were left out.</source>
        <extracomment>Follows the status bar text after adding files; %n files had no audio format and were left out</extracomment>
        <translation>
            <numerusform>%n Datei, die keine Audiodatei ist, wurde ausgelassen.</numerusform>
            <numerusform>%n Dateien, die keine Audiodateien sind, wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="50"/>
        <source>… and %n more.</source>
        <extracomment>Ends the list of files that could not be added when it is too long to show; %n is the number left out</extracomment>
        <translation>
            <numerusform>… und %n weitere.</numerusform>
            <numerusform>… und %n weitere.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="54"/>
        <source>%n files or folders could not be added.</source>
        <extracomment>Message of the alert after adding files and folders, when some of them could not be read; %n problems follow</extracomment>
        <translation>
            <numerusform>%n Datei oder Ordner konnte nicht hinzugefügt werden.</numerusform>
            <numerusform>%n Dateien oder Ordner konnten nicht hinzugefügt werden.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="130"/>
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="184"/>
        <source>Add Files</source>
        <extracomment>The name of adding files and folders on the undo stack: the Edit menu reads &quot;Undo Add Files&quot;</extracomment>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="182"/>
        <source>Add Folder</source>
        <extracomment>Title of the dialog of File ▸ Add Folder…</extracomment>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="197"/>
        <source>Audio files (%1)</source>
        <extracomment>Filter of the dialog of File ▸ Add Files…; %1 lists the file name patterns</extracomment>
        <translation>Audiodateien (%1)</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="199"/>
        <source>All files (*)</source>
        <extracomment>Filter of the dialog of File ▸ Add Files…</extracomment>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileAdding.cpp" line="203"/>
        <source>Add</source>
        <extracomment>Button of the dialogs of File ▸ Add Files… and Add Folder…</extracomment>
        <translation>Hinzufügen</translation>
    </message>
</context>
<context>
    <name>FileAddingStatus</name>
    <message>
        <location filename="../../ui/mainwindow/FileAddingStatus.cpp" line="17"/>
        <source>Cancel</source>
        <extracomment>Button in the status bar that stops adding files and folders</extracomment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileAddingStatus.cpp" line="40"/>
        <source>Looking for audio files…</source>
        <extracomment>Status bar text while the folders being added are listed, before their files are read</extracomment>
        <translation>Audiodateien werden gesucht …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileAddingStatus.cpp" line="45"/>
        <source>Reading %1 of %2 files…</source>
        <extracomment>Status bar text while files are added; %1 files read of %2</extracomment>
        <translation>%1 von %2 Dateien werden gelesen …</translation>
    </message>
</context>
<context>
    <name>FileLibraryConnection</name>
    <message numerus="yes">
        <location filename="../../core/library/FileLibraryConnection.cpp" line="134"/>
        <source>&quot;%1&quot; holds %n entries named like audio files that are not files; they were left out.</source>
        <extracomment>%1: a folder&apos;s path; what is left out are named pipes, devices, sockets and folders whose names end like audio files&apos;</extracomment>
        <translation>
            <numerusform>„%1“ enthält einen Eintrag mit dem Namen einer Audiodatei, der keine Datei ist; er wurde ausgelassen.</numerusform>
            <numerusform>„%1“ enthält %n Einträge mit dem Namen einer Audiodatei, die keine Dateien sind; sie wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../core/library/FileLibraryConnection.cpp" line="139"/>
        <source>&quot;%1&quot; could not be read whole: %2</source>
        <extracomment>%1: a folder&apos;s path, %2 the system&apos;s reason</extracomment>
        <translation>„%1“ konnte nicht ganz gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../../core/library/FileLibraryConnection.cpp" line="143"/>
        <source>&quot;%1&quot; does not exist.</source>
        <extracomment>%1: a path the user gave</extracomment>
        <translation>„%1“ gibt es nicht.</translation>
    </message>
    <message>
        <location filename="../../core/library/FileLibraryConnection.cpp" line="234"/>
        <source>&quot;%1&quot; cannot be added beside &quot;%2&quot;, which has the same identity.</source>
        <extracomment>%1 and %2: two paths whose identities collide, which is very rare</extracomment>
        <translation>„%1“ kann nicht neben „%2“ hinzugefügt werden, das dieselbe Kennung hat.</translation>
    </message>
    <message>
        <location filename="../../core/library/FileLibraryConnection.cpp" line="381"/>
        <source>No track has the ID %1.</source>
        <translation>Kein Titel hat die Kennung %1.</translation>
    </message>
    <message>
        <location filename="../../core/library/FileLibraryConnection.cpp" line="450"/>
        <source>&quot;%1&quot; is not a track specifier.</source>
        <translation>„%1“ bezeichnet keinen Titel.</translation>
    </message>
</context>
<context>
    <name>FileRenaming</name>
    <message>
        <location filename="../../ui/mainwindow/FileRenaming.cpp" line="80"/>
        <source>A rename that was cut short when Sorrelby last stopped was finished.</source>
        <extracomment>Status bar text at start, after a rename that a crash or power cut had cut short was finished</extracomment>
        <translation>Eine Umbenennung, die beim letzten Beenden von Sorrelby abgebrochen wurde, ist abgeschlossen.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileRenaming.cpp" line="84"/>
        <source>A rename that was cut short when Sorrelby last stopped could not be finished.</source>
        <extracomment>Message at start when a rename that a crash had cut short could not be finished whole</extracomment>
        <translation>Eine Umbenennung, die beim letzten Beenden von Sorrelby abgebrochen wurde, konnte nicht abgeschlossen werden.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileRenaming.cpp" line="112"/>
        <source>Renaming the files…</source>
        <extracomment>Alert message while Rename Files… moves the files</extracomment>
        <translation>Die Dateien werden umbenannt …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileRenaming.cpp" line="134"/>
        <source>The files were not renamed as planned.</source>
        <extracomment>Message when Rename Files… did not move every file as planned</extracomment>
        <translation>Die Dateien wurden nicht wie geplant umbenannt.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/FileRenaming.cpp" line="137"/>
        <source>Renamed %n files.</source>
        <extracomment>Status bar text after Rename Files…: %n files were moved</extracomment>
        <translation>
            <numerusform>%n Datei umbenannt.</numerusform>
            <numerusform>%n Dateien umbenannt.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileRenaming.cpp" line="155"/>
        <source>Putting the files back…</source>
        <extracomment>Alert message while Undo Rename puts the files back</extracomment>
        <translation>Die Dateien werden zurückgelegt …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/FileRenaming.cpp" line="168"/>
        <source>Not every file could be put back where it was.</source>
        <extracomment>Message when Undo Rename did not put every file back where it was</extracomment>
        <translation>Nicht jede Datei konnte an ihren alten Ort zurückgelegt werden.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/FileRenaming.cpp" line="171"/>
        <source>Put %n files back where they were.</source>
        <extracomment>Status bar text after Undo Rename: %n files are back where they were</extracomment>
        <translation>
            <numerusform>%n Datei an ihren alten Ort zurückgelegt.</numerusform>
            <numerusform>%n Dateien an ihren alten Ort zurückgelegt.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>GeneralPreferencesViewController</name>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="25"/>
        <source>Artwork</source>
        <extracomment>Title of the group of settings about artwork files and covers in the general preferences</extracomment>
        <translation>Cover</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="29"/>
        <source>Save Artwork</source>
        <extracomment>Check box in the general preferences: whether saving also writes the album artworks as files</extracomment>
        <translation>Cover speichern</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="37"/>
        <source>Folder:</source>
        <extracomment>Label in front of the folder into which artwork files are saved</extracomment>
        <translation>Ordner:</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="42"/>
        <source>No folder chosen</source>
        <extracomment>Placeholder of the artwork folder field while no folder is set</extracomment>
        <translation>Kein Ordner gewählt</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="54"/>
        <source>Overwrite Existing Files</source>
        <extracomment>Check box in the general preferences: whether an artwork file that already exists is replaced</extracomment>
        <translation>Vorhandene Dateien überschreiben</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="58"/>
        <source>Clear Artworks</source>
        <extracomment>Check box in the general preferences: whether saving a track removes the artworks it has in the library</extracomment>
        <translation>Vorhandene Cover entfernen</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="61"/>
        <source>Use Low Resolution Artwork</source>
        <extracomment>Check box in the general preferences: whether the store&apos;s low resolution artworks are used</extracomment>
        <translation>Cover in niedriger Auflösung verwenden</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="65"/>
        <source>Replace a cover file of the same name in the artwork folder; otherwise it is kept and the cover is not saved.</source>
        <extracomment>Tool tip of &quot;Overwrite Existing Files&quot; in the general preferences</extracomment>
        <translation>Eine gleichnamige Cover-Datei im Cover-Ordner ersetzen; sonst bleibt sie und das Cover wird nicht gespeichert.</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="67"/>
        <source>Saving a track deletes the covers embedded in its file. Cover files are not touched.</source>
        <extracomment>Tool tip of &quot;Clear Artworks&quot; in the general preferences</extracomment>
        <translation>Beim Speichern eines Titels werden die in seine Datei eingebetteten Cover gelöscht. Cover-Dateien bleiben unberührt.</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="69"/>
        <source>Show and save the store&apos;s small covers, which load faster, instead of the large ones.</source>
        <extracomment>Tool tip of &quot;Use Low Resolution Artwork&quot; in the general preferences</extracomment>
        <translation>Die kleinen Cover des Stores anzeigen und speichern, die schneller laden, statt der großen.</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="74"/>
        <source>Embed Artwork</source>
        <extracomment>Check box in the general preferences: whether saving puts the album&apos;s cover into each track&apos;s file</extracomment>
        <translation>Cover in die Dateien einbetten</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="82"/>
        <source>Largest size:</source>
        <extracomment>Label in front of the largest width and height of a cover that saving puts into the files</extracomment>
        <translation>Größte Abmessung:</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="88"/>
        <source>From %1 to %2 pixels.</source>
        <extracomment>Tool tip of the largest size of an embedded cover, shown too when a size typed beyond it became its end; %1 and %2 the smallest and largest size</extracomment>
        <translation>Von %1 bis %2 Pixel.</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="110"/>
        <source>Search and Saving</source>
        <extracomment>Title of the group of settings about what the main window keeps and shows in the general preferences</extracomment>
        <translation>Suchen und Speichern</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="113"/>
        <source>Keep Search Results</source>
        <extracomment>Check box in the general preferences: whether choosing a search result keeps the other results</extracomment>
        <translation>Suchergebnisse behalten</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="116"/>
        <source>Remove Saved Items</source>
        <extracomment>Check box in the general preferences: whether saved tracks leave the window after saving</extracomment>
        <translation>Gespeicherte Einträge entfernen</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="119"/>
        <source>Keep Saved Albums</source>
        <extracomment>Check box in the general preferences, under Remove Saved Items: whether saved albums stay in the window</extracomment>
        <translation>Gespeicherte Alben behalten</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="124"/>
        <source>Use Censored Names</source>
        <extracomment>Check box in the general preferences: whether the store&apos;s censored names are shown and saved</extracomment>
        <translation>Zensierte Namen verwenden</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="127"/>
        <source>Case Sensitive</source>
        <extracomment>Check box in the general preferences: whether texts are compared with letter case respected</extracomment>
        <translation>Groß- und Kleinschreibung beachten</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="130"/>
        <source>Choosing a search result keeps the other results in the window.</source>
        <extracomment>Tool tip of &quot;Keep Search Results&quot; in the general preferences</extracomment>
        <translation>Wird ein Suchergebnis gewählt, bleiben die anderen Ergebnisse im Fenster.</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="132"/>
        <source>Tracks leave the window once their tags are saved.</source>
        <extracomment>Tool tip of &quot;Remove Saved Items&quot; in the general preferences</extracomment>
        <translation>Titel verlassen das Fenster, sobald ihre Tags gespeichert sind.</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="134"/>
        <source>Show and save the names with offensive words masked, where the store has such names.</source>
        <extracomment>Tool tip of &quot;Use Censored Names&quot; in the general preferences</extracomment>
        <translation>Die Namen mit unkenntlich gemachten anstößigen Wörtern anzeigen und speichern, wo der Store solche Namen hat.</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="136"/>
        <source>A name that differs from the store&apos;s only in upper and lower case counts as different: it shows in red and is saved again.</source>
        <extracomment>Tool tip of &quot;Case Sensitive&quot; in the general preferences</extracomment>
        <translation>Unterscheidet sich ein Titel von dem des Stores nur in Groß- und Kleinschreibung, gilt er als verschieden: Er wird rot angezeigt und erneut gespeichert.</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="168"/>
        <source>Choose…</source>
        <extracomment>Button title in an open dialog prompting the user to choose a directory</extracomment>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <location filename="../../ui/panes/GeneralPreferencesViewController.cpp" line="256"/>
        <source>× %1 pixels</source>
        <extracomment>After the largest size of an embedded cover: the largest height, the same as the width before it</extracomment>
        <translation>× %1 Pixel</translation>
    </message>
</context>
<context>
    <name>JournaledSaving</name>
    <message>
        <location filename="../../core/saving/SaveEngine.cpp" line="90"/>
        <source>The undo journal %1 could not be written.</source>
        <extracomment>Why a save stopped: the undo journal could not be written to disk; %1 is its path</extracomment>
        <translation>Das Protokoll zum Widerrufen %1 konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>LeftTrackReason</name>
    <message>
        <location filename="../../core/pairing/LeftTrackReason.cpp" line="21"/>
        <source>No song of the album fits it.</source>
        <extracomment>Why a track was not paired with a song of the album: it has no title and its numbers fit no song</extracomment>
        <translation>Kein Titel des Albums passt zu ihm.</translation>
    </message>
    <message>
        <location filename="../../core/pairing/LeftTrackReason.cpp" line="23"/>
        <source>No song of the album is called “%1”.</source>
        <extracomment>Why a track was not paired with a song of the album; %1 is the track&apos;s title</extracomment>
        <translation>Kein Titel des Albums heißt „%1“.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/pairing/LeftTrackReason.cpp" line="28"/>
        <source>It is %n s longer than “%1”.</source>
        <extracomment>Why a track was not paired: %1 is the song&apos;s title, %n the seconds by which the track is longer</extracomment>
        <translation>
            <numerusform>Er ist %n Sekunde länger als „%1“.</numerusform>
            <numerusform>Er ist %n Sekunden länger als „%1“.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/pairing/LeftTrackReason.cpp" line="30"/>
        <source>It is %n s shorter than “%1”.</source>
        <extracomment>Why a track was not paired: %1 is the song&apos;s title, %n the seconds by which the track is shorter</extracomment>
        <translation>
            <numerusform>Er ist %n Sekunde kürzer als „%1“.</numerusform>
            <numerusform>Er ist %n Sekunden kürzer als „%1“.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../core/pairing/LeftTrackReason.cpp" line="34"/>
        <source>Another track fits “%1” better.</source>
        <extracomment>Why a track was not paired: the song its title or number names (%1) went to a track that fits it better</extracomment>
        <translation>Ein anderer Titel passt besser zu „%1“.</translation>
    </message>
    <message>
        <location filename="../../core/pairing/LeftTrackReason.cpp" line="37"/>
        <source>It fits “%1” and another song alike.</source>
        <extracomment>Why a track was not paired: %1 is one of several songs it fits alike</extracomment>
        <translation>Er passt zu „%1“ und einem anderen Titel gleich gut.</translation>
    </message>
    <message>
        <location filename="../../core/pairing/LeftTrackReason.cpp" line="40"/>
        <source>It has neither a title nor a number to go by.</source>
        <extracomment>Why a track was not paired: it has no title and no numbers</extracomment>
        <translation>Er hat weder einen Namen noch eine Nummer, nach der er sich zuordnen ließe.</translation>
    </message>
</context>
<context>
    <name>LibraryTrackLabel</name>
    <message>
        <location filename="../../core/library/LibraryTrackLabel.cpp" line="18"/>
        <source>library track %1</source>
        <extracomment>How a library track is named when nothing is known of it yet; %1 is its number in the media library</extracomment>
        <translation>Mediathek-Titel %1</translation>
    </message>
</context>
<context>
    <name>MainViewController</name>
    <message>
        <location filename="../../ui/mainwindow/MainViewController.cpp" line="104"/>
        <source>Choose File ▸ Add Folder… or drop your music files here, or select tracks in the media library and choose Add Selection. Then search the store for their album.</source>
        <extracomment>Shown in the empty main window: how to begin. Keep the menu items&apos; names as the File menu reads them</extracomment>
        <translation>Wählen Sie Datei ▸ Ordner hinzufügen… oder ziehen Sie Ihre Musikdateien hierher, oder wählen Sie Titel in der Mediathek aus und dann Auswahl hinzufügen. Suchen Sie danach im Store nach ihrem Album.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="42"/>
        <source>Search the store for an album</source>
        <extracomment>Placeholder of the search field of the main window</extracomment>
        <translation>Im Store nach einem Album suchen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="68"/>
        <source>Open Cover Folder</source>
        <extracomment>Status bar button after a save that wrote covers, opening their folder</extracomment>
        <translation>Cover-Ordner öffnen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="134"/>
        <source>&amp;Add Selection</source>
        <extracomment>Action adding the tracks selected in the media application to the window</extracomment>
        <translation>&amp;Auswahl hinzufügen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="138"/>
        <source>Add &amp;Files…</source>
        <extracomment>Menu item choosing audio files to add to the window</extracomment>
        <translation>&amp;Dateien hinzufügen…</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="142"/>
        <source>Add F&amp;older…</source>
        <extracomment>Menu item choosing a folder whose audio files (in its subfolders too) are added to the window</extracomment>
        <translation>&amp;Ordner hinzufügen…</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="150"/>
        <source>&amp;Save</source>
        <extracomment>Action writing the store&apos;s tags into the paired library tracks</extracomment>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="153"/>
        <source>Save A&amp;rtworks</source>
        <extracomment>Action saving only the covers of the selected albums as files</extracomment>
        <translation>&amp;Cover speichern</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="157"/>
        <source>Re&amp;name Files…</source>
        <extracomment>Action renaming and moving the selected tracks&apos; files by a format of their tags</extracomment>
        <translation>Dateien &amp;umbenennen …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="159"/>
        <source>&amp;Remove</source>
        <extracomment>Action removing the selected items from the window (not from the library)</extracomment>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="165"/>
        <source>P&amp;air with Album</source>
        <extracomment>Action pairing the selected unsorted tracks with the selected album (or the only one), as a drop onto the album does</extracomment>
        <translation>Mit Album &amp;zuordnen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="168"/>
        <source>&amp;Find</source>
        <extracomment>Action moving the keyboard focus to the search field</extracomment>
        <translation>S&amp;uchen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="175"/>
        <source>Search for Se&amp;lection</source>
        <extracomment>Action searching the store for the album and artist of the selected unsorted tracks</extracomment>
        <translation>Nach Auswahl &amp;suchen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="191"/>
        <source>&amp;Match Unsorted Tracks</source>
        <extracomment>Action finding the albums of the selected unsorted tracks (all of them when none is selected) in the store and pairing them</extracomment>
        <translation>Unsortierte Titel &amp;abgleichen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="194"/>
        <source>&amp;Preferences…</source>
        <extracomment>Menu item opening the preferences window</extracomment>
        <translation>E&amp;instellungen …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="199"/>
        <source>&amp;Quit</source>
        <extracomment>Menu item quitting the program</extracomment>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="279"/>
        <source>&amp;Changes</source>
        <extracomment>Item of the View menu showing or hiding the pane of what a save would change</extracomment>
        <translation>Ä&amp;nderungen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="315"/>
        <source>&amp;Add Album</source>
        <extracomment>Context menu item of a search result: adds its album to the window, as its Select button does</extracomment>
        <translation>Album &amp;hinzufügen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="338"/>
        <source>About Sorrelby</source>
        <translation>Über Sorrelby</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="343"/>
        <source>Sorrelby %1</source>
        <extracomment>The About box&apos;s first line: the program&apos;s name and version</extracomment>
        <translation>Sorrelby %1</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="346"/>
        <source>Completes the tags of a music library from an online store catalogue.</source>
        <extracomment>What the program does, in the About box</extracomment>
        <translation>Vervollständigt die Tags einer Musiksammlung aus dem Katalog eines Online-Stores.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="348"/>
        <source>Sorrelby is free software under the GNU General Public License, version 3 or (at your option) any later version; it comes with no warranty. See the licence at https://www.gnu.org/licenses/gpl-3.0.html.</source>
        <extracomment>The licence line of the About box: the GNU GPL&apos;s own name stays in English, as its translations are unofficial. Change it with LICENSE, .reuse/dep5 and debian/copyright</extracomment>
        <translation>Sorrelby ist freie Software unter der GNU General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren Version; sie kommt ohne jede Gewährleistung. Die Lizenz finden Sie unter https://www.gnu.org/licenses/gpl-3.0.html.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="350"/>
        <source>Built with Qt %1 (running on %2) and Loomwright %3.</source>
        <extracomment>The libraries line of the About box. %1 is Qt&apos;s version the program was built with, %2 the one it runs on, %3 Loomwright&apos;s</extracomment>
        <translation>Erstellt mit Qt %1 (ausgeführt mit %2) und Loomwright %3.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="212"/>
        <source>&amp;File</source>
        <extracomment>Title of the File menu</extracomment>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="103"/>
        <source>&amp;Undo</source>
        <extracomment>Menu item taking back the last change when there is none to name</extracomment>
        <translation>&amp;Widerrufen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="106"/>
        <source>&amp;Undo %1</source>
        <extracomment>Menu item taking back the last change; %1 names it (&quot;Save&quot;, &quot;Remove&quot;, ...)</extracomment>
        <translation>%1 &amp;widerrufen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="113"/>
        <source>Re&amp;do</source>
        <extracomment>Menu item making the last undone change again when there is none to name</extracomment>
        <translation>Wie&amp;derholen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="116"/>
        <source>Re&amp;do %1</source>
        <extracomment>Menu item making the last undone change again; %1 names it (&quot;Save&quot;, &quot;Remove&quot;, ...)</extracomment>
        <translation>%1 wie&amp;derholen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="224"/>
        <source>&amp;Edit</source>
        <extracomment>Title of the Edit menu</extracomment>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="236"/>
        <source>&amp;View</source>
        <extracomment>Title of the View menu</extracomment>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="240"/>
        <source>&amp;Help</source>
        <extracomment>Title of the Help menu</extracomment>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="242"/>
        <source>&amp;About Sorrelby</source>
        <extracomment>Menu item showing the program&apos;s version, licence and libraries</extracomment>
        <translation>Ü&amp;ber Sorrelby</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="245"/>
        <source>About &amp;Qt</source>
        <extracomment>Menu item showing Qt&apos;s own about box</extracomment>
        <translation>Über &amp;Qt</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="253"/>
        <source>Toolbar</source>
        <extracomment>Title of the main window&apos;s toolbar</extracomment>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MainWindow.cpp" line="271"/>
        <source>Changes</source>
        <extracomment>Title of the pane showing what a save would change, and of its item in the View menu</extracomment>
        <translation>Änderungen</translation>
    </message>
</context>
<context>
    <name>MatchJob</name>
    <message>
        <location filename="../../ui/mainwindow/MatchJob.cpp" line="39"/>
        <source>Matching unsorted tracks…</source>
        <extracomment>Description on the progress sheet while the unsorted tracks are matched with the store&apos;s albums</extracomment>
        <translation>Unsortierte Titel werden abgeglichen …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/MatchJob.cpp" line="84"/>
        <source>%1 of %2 albums</source>
        <extracomment>The count line of the matching sheet: %1 albums of the tracks done, of %2</extracomment>
        <translation>%1 von %2 Alben</translation>
    </message>
</context>
<context>
    <name>OutlineContent</name>
    <message>
        <location filename="../../ui/mainwindow/OutlineContent.cpp" line="64"/>
        <source>Search Results</source>
        <extracomment>Header name for the seach results section</extracomment>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/OutlineContent.cpp" line="67"/>
        <source>Albums</source>
        <extracomment>Header name for the albums section</extracomment>
        <translation>Alben</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/OutlineContent.cpp" line="72"/>
        <source>Unsorted Tracks</source>
        <extracomment>Header name for the unsorted tracks section</extracomment>
        <translation>Nicht zugeordnete Titel</translation>
    </message>
</context>
<context>
    <name>OutlineRowFactory</name>
    <message>
        <location filename="../../ui/mainwindow/OutlineRowFactory.cpp" line="136"/>
        <source>No Results</source>
        <extracomment>Message informing the user that the search didn&apos;t return any results</extracomment>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/OutlineRowFactory.cpp" line="179"/>
        <source>Failed to load results</source>
        <extracomment>Error message informing the user that an error occured during searching.</extracomment>
        <translation>Ergebnisse konnten nicht geladen werden</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/OutlineRowFactory.cpp" line="184"/>
        <source>%1: %2</source>
        <extracomment>The search&apos;s error row: %1 is &quot;Failed to load results&quot;, %2 the short reason, e.g. &quot;The request timed out.&quot;</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/OutlineRowFactory.cpp" line="199"/>
        <source>Unknown Track</source>
        <extracomment>Shown for a library track whose name cannot be read, e.g. because the media application was closed or the track deleted.</extracomment>
        <translation>Unbekannter Titel</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/OutlineRowFactory.cpp" line="213"/>
        <source>%1-%2</source>
        <extracomment>Disc and track number of a library track in its row, e.g. &quot;2-05&quot; for disc 2, track 5</extracomment>
        <translation>%1-%2</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/OutlineRowFactory.cpp" line="222"/>
        <source> · </source>
        <extracomment>Separator between the details of a library track in its row (disc and track, artist, file name)</extracomment>
        <translation> · </translation>
    </message>
</context>
<context>
    <name>PairingJob</name>
    <message>
        <location filename="../../ui/mainwindow/PairingJob.cpp" line="51"/>
        <source>Pairing tracks with “%1”…</source>
        <extracomment>Description on the progress sheet while dropped tracks are paired with an album&apos;s songs; %1 is the album&apos;s name</extracomment>
        <translation>Titel werden „%1“ zugeordnet …</translation>
    </message>
</context>
<context>
    <name>PairingOutcome</name>
    <message numerus="yes">
        <location filename="../../core/pairing/PairingOutcome.cpp" line="22"/>
        <source>%n with a title no song has</source>
        <extracomment>Part of the status bar text after a pairing: how many tracks no song of the album has the title of</extracomment>
        <translation>
            <numerusform>%n mit einem Titelnamen, den kein Titel des Albums hat</numerusform>
            <numerusform>%n mit einem Titelnamen, den kein Titel des Albums hat</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/pairing/PairingOutcome.cpp" line="25"/>
        <source>%n whose length differs by more than %1 s</source>
        <extracomment>Part of the status bar text after a pairing: how many tracks (%n) are longer or shorter than their song by more than %1 seconds</extracomment>
        <translation>
            <numerusform>%n, dessen Länge um mehr als %1 s abweicht</numerusform>
            <numerusform>%n, deren Länge um mehr als %1 s abweicht</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/pairing/PairingOutcome.cpp" line="29"/>
        <source>%n whose song another track fits better</source>
        <extracomment>Part of the status bar text after a pairing: how many tracks name a song by title or number that another track fits better</extracomment>
        <translation>
            <numerusform>%n, zu dessen Titel ein anderer besser passt</numerusform>
            <numerusform>%n, zu deren Titel ein anderer besser passt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/pairing/PairingOutcome.cpp" line="32"/>
        <source>%n fitting several songs alike</source>
        <extracomment>Part of the status bar text after a pairing: how many tracks fit several songs alike</extracomment>
        <translation>
            <numerusform>%n, der zu mehreren Titeln gleich gut passt</numerusform>
            <numerusform>%n, die zu mehreren Titeln gleich gut passen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/pairing/PairingOutcome.cpp" line="35"/>
        <source>%n with neither a title nor a number</source>
        <extracomment>Part of the status bar text after a pairing: how many tracks have neither a title nor a number</extracomment>
        <translation>
            <numerusform>%n ohne Namen und ohne Nummer</numerusform>
            <numerusform>%n ohne Namen und ohne Nummer</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/pairing/PairingOutcome.cpp" line="45"/>
        <source>%n tracks paired.</source>
        <extracomment>Status bar text after tracks were paired with an album; %n is how many were paired</extracomment>
        <translation>
            <numerusform>%n Titel zugeordnet.</numerusform>
            <numerusform>%n Titel zugeordnet.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../core/pairing/PairingOutcome.cpp" line="49"/>
        <source>1 track left unsorted. %1</source>
        <extracomment>Status bar text after a pairing left one track unsorted; %1 is why, e.g. &quot;It is 12 s longer than “Anchors”.&quot;</extracomment>
        <translation>1 Titel bleibt ohne Zuordnung. %1</translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/pairing/PairingOutcome.cpp" line="61"/>
        <source>%n tracks left unsorted: %1.</source>
        <extracomment>Status bar text after a pairing: %n tracks were left unsorted, %1 lists how many for each reason, e.g. &quot;2 with a title no song has, 1 whose song another track fits better&quot;</extracomment>
        <translation>
            <numerusform>%n Titel bleibt ohne Zuordnung: %1.</numerusform>
            <numerusform>%n Titel bleiben ohne Zuordnung: %1.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../core/pairing/PairingOutcome.cpp" line="59"/>
        <source>, </source>
        <extracomment>Separator between the reasons of the tracks left unsorted by a pairing</extracomment>
        <translation>, </translation>
    </message>
    <message>
        <location filename="../../core/pairing/PairingOutcome.cpp" line="69"/>
        <source>Not paired with “%1”. %2</source>
        <extracomment>Tooltip of a track that a pairing left unsorted: %1 is the album, %2 why, e.g. &quot;No song of the album is called “Anchors”.&quot;</extracomment>
        <translation>Nicht „%1“ zugeordnet. %2</translation>
    </message>
</context>
<context>
    <name>PreferencesWindow</name>
    <message>
        <location filename="../../ui/panes/PreferencesWindow.cpp" line="41"/>
        <source>Preferences</source>
        <extracomment>Title of the preferences window</extracomment>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../../ui/panes/PreferencesWindow.cpp" line="49"/>
        <source>General</source>
        <extracomment>Title of the preferences tab about artwork files and the main window</extracomment>
        <translation>Allgemein</translation>
    </message>
    <message>
        <location filename="../../ui/panes/PreferencesWindow.cpp" line="51"/>
        <source>Store</source>
        <extracomment>Title of the preferences tab about the store country and searches</extracomment>
        <translation>Store</translation>
    </message>
    <message>
        <location filename="../../ui/panes/PreferencesWindow.cpp" line="53"/>
        <source>Tags</source>
        <extracomment>Title of the preferences tab about what saving does to each tag</extracomment>
        <translation>Tags</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <location filename="../../../platform/Progress.cpp" line="255"/>
        <source>%1% completed</source>
        <extracomment>Default description of a progress; %1 is the completed percentage, e.g. &quot;42% completed&quot;</extracomment>
        <translation>%1 % abgeschlossen</translation>
    </message>
    <message>
        <location filename="../../../platform/Progress.cpp" line="261"/>
        <source>%1 of %2</source>
        <extracomment>Default count text of a progress, e.g. &quot;3 of 10&quot;</extracomment>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>PropertyCodes</name>
    <message>
        <location filename="../../files/PropertyCodes.cpp" line="70"/>
        <source>&quot;%1&quot; takes the bytes of a stored form as a track gives them (D-Bus type ay).</source>
        <translation>„%1“ nimmt die Bytes einer gespeicherten Form, wie ein Titel sie liefert (D-Bus-Typ ay).</translation>
    </message>
    <message>
        <location filename="../../files/PropertyCodes.cpp" line="74"/>
        <source>&quot;%1&quot; is not a property of a track.</source>
        <translation>„%1“ ist keine Eigenschaft eines Titels.</translation>
    </message>
    <message>
        <location filename="../../files/PropertyCodes.cpp" line="79"/>
        <source>&quot;%1&quot; takes a text (D-Bus type s).</source>
        <translation>„%1“ nimmt einen Text (D-Bus-Typ s).</translation>
    </message>
    <message>
        <location filename="../../files/PropertyCodes.cpp" line="81"/>
        <source>&quot;%1&quot; takes a number (D-Bus type i) or the empty text.</source>
        <translation>„%1“ nimmt eine Zahl (D-Bus-Typ i) oder den leeren Text.</translation>
    </message>
    <message>
        <location filename="../../files/PropertyCodes.cpp" line="86"/>
        <source>&quot;%1&quot; takes a text of at most %2 bytes in UTF-8 (32 MiB).</source>
        <translation>„%1“ nimmt einen Text von höchstens %2 Bytes in UTF-8 (32 MiB).</translation>
    </message>
    <message>
        <location filename="../../files/PropertyCodes.cpp" line="90"/>
        <source>&quot;%1&quot; takes a number from 0 to %2, not %3.</source>
        <translation>„%1“ nimmt eine Zahl von 0 bis %2, nicht %3.</translation>
    </message>
    <message>
        <location filename="../../files/PropertyCodes.cpp" line="105"/>
        <source>The request both sets and unsets %1, so nothing was written.</source>
        <extracomment>%1: four-character property codes, separated by commas</extracomment>
        <translation>Die Anfrage setzt und leert zugleich %1; daher wurde nichts geschrieben.</translation>
    </message>
</context>
<context>
    <name>RenameEngine</name>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="78"/>
        <source>“%1” no longer exists or is no longer a file; nothing was moved.</source>
        <extracomment>Why a rename did not start: one of its files is gone or is no longer a file. %1 is its path.</extracomment>
        <translation>„%1“ existiert nicht mehr oder ist keine Datei mehr; nichts wurde verschoben.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="158"/>
        <source>“%1” is taken by another file.</source>
        <extracomment>Why a file was not moved: another file is at the place it should go. %1 is that place.</extracomment>
        <translation>„%1“ ist von einer anderen Datei belegt.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="164"/>
        <source>It no longer exists.</source>
        <extracomment>Why a file was not moved: it was deleted or moved by something else.</extracomment>
        <translation>Sie existiert nicht mehr.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/renaming/RenameEngine.cpp" line="183"/>
        <source>%n file(s) cannot be renamed as planned; nothing was moved.</source>
        <extracomment>Why a rename did not start: some files cannot go where the format puts them; each says why in the preview.</extracomment>
        <translation>
            <numerusform>%n Datei kann nicht wie geplant umbenannt werden; nichts wurde verschoben.</numerusform>
            <numerusform>%n Dateien können nicht wie geplant umbenannt werden; nichts wurde verschoben.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="199"/>
        <source>The rename journal %1 cannot be written; nothing was moved.</source>
        <extracomment>Why a rename did not start: its journal cannot be written; %1 is the journal&apos;s path</extracomment>
        <translation>Das Umbenennungsprotokoll %1 kann nicht geschrieben werden; nichts wurde verschoben.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="225"/>
        <location filename="../../core/renaming/RenameEngine.cpp" line="426"/>
        <source>The rename journal %1 cannot be written.</source>
        <extracomment>Why a rename was taken back: its journal could not be written. %1 is the journal&apos;s path.</extracomment>
        <translation>Das Umbenennungsprotokoll %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="233"/>
        <source>The rename was cancelled.</source>
        <extracomment>Why a rename was taken back: the user cancelled it.</extracomment>
        <translation>Das Umbenennen wurde abgebrochen.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="249"/>
        <source>The folder “%1” cannot be created.</source>
        <extracomment>Why a rename was taken back: a folder of a new path could not be made. %1 is the folder.</extracomment>
        <translation>Der Ordner „%1“ kann nicht angelegt werden.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="263"/>
        <source>“%1” cannot be moved to “%2”: %3.</source>
        <extracomment>Why a rename was taken back: %1 could not be moved to %2; %3 is the system&apos;s reason.</extracomment>
        <translation>„%1“ kann nicht nach „%2“ verschoben werden: %3.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="306"/>
        <source>It was changed after the rename.</source>
        <extracomment>Why Undo left a file where the rename put it: it was edited after the rename.</extracomment>
        <translation>Sie wurde nach dem Umbenennen geändert.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="365"/>
        <source>Every file was put back.</source>
        <extracomment>Follows the reason a rename was stopped, when every file it had moved is back at its old place.</extracomment>
        <translation>Jede Datei ist wieder an ihrem Platz.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/renaming/RenameEngine.cpp" line="367"/>
        <source>%n file(s) could not be put back.</source>
        <translation>
            <numerusform>%n Datei konnte nicht zurückgelegt werden.</numerusform>
            <numerusform>%n Dateien konnten nicht zurückgelegt werden.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="417"/>
        <source>The rename is still running.</source>
        <extracomment>Why Undo did nothing: the rename it would take back is still running, in this or another program.</extracomment>
        <translation>Das Umbenennen läuft noch.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="419"/>
        <source>There is no rename to undo.</source>
        <translation>Es gibt kein Umbenennen zum Widerrufen.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameEngine.cpp" line="465"/>
        <source>The rename was being taken back when the program stopped.</source>
        <extracomment>Why a rename was taken back at start: the program stopped while it was taking the rename back.</extracomment>
        <translation>Das Umbenennen wurde gerade zurückgenommen, als das Programm endete.</translation>
    </message>
</context>
<context>
    <name>RenameFilesDialog</name>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="40"/>
        <source>Rename Files</source>
        <extracomment>Title of the dialog that renames and moves the selected files by their tags</extracomment>
        <translation>Dateien umbenennen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="46"/>
        <source>Choose…</source>
        <extracomment>Button of the rename dialog choosing the folder the format starts from</extracomment>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="49"/>
        <source>Target Folder</source>
        <extracomment>Title of the folder chooser of the rename dialog</extracomment>
        <translation>Zielordner</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="60"/>
        <source>%{albumartist}, %{album}, %{artist}, %{title}, %{year}, %{disc}, %{track}, %{genre}, %{composer}…: a tag; %{track:02}: padded; %{albumartist|artist}: the first with a value; %{multidisc}: the disc only for albums of several; [ … ]: only when a tag inside has a value; /: a folder.</source>
        <extracomment>Tooltip of the rename dialog&apos;s format field: what it can hold</extracomment>
        <translation>%{albumartist}, %{album}, %{artist}, %{title}, %{year}, %{disc}, %{track}, %{genre}, %{composer} …: ein Tag; %{track:02}: mit Nullen aufgefüllt; %{albumartist|artist}: das erste mit einem Wert; %{multidisc}: die CD nur bei Alben aus mehreren; [ … ]: nur, wenn ein Tag darin einen Wert hat; /: ein Ordner.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="66"/>
        <source>Folder:</source>
        <extracomment>Label of the rename dialog&apos;s target folder</extracomment>
        <translation>Ordner:</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="68"/>
        <source>Format:</source>
        <extracomment>Label of the rename dialog&apos;s format, which makes each file&apos;s path from its tags</extracomment>
        <translation>Format:</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="75"/>
        <source>Now</source>
        <extracomment>Column headers of the rename dialog&apos;s preview: the file&apos;s path now, its path after the rename, why it cannot move</extracomment>
        <translation>Jetzt</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="75"/>
        <source>After the rename</source>
        <translation>Nach dem Umbenennen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="75"/>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="86"/>
        <source>%n tracks of the media application are left as they are: it keeps its files itself.</source>
        <extracomment>Note of the rename dialog: %n selected tracks are the media application&apos;s and are not renamed</extracomment>
        <translation>
            <numerusform>%n Titel der Medienbibliothek bleibt, wie er ist: Sie verwaltet ihre Dateien selbst.</numerusform>
            <numerusform>%n Titel der Medienbibliothek bleiben, wie sie sind: Sie verwaltet ihre Dateien selbst.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="91"/>
        <source>Rename</source>
        <extracomment>Button of the rename dialog that moves the files</extracomment>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="172"/>
        <source>(keeps its name)</source>
        <extracomment>In the rename dialog&apos;s preview, for a file that the format gives the name it has</extracomment>
        <translation>(behält seinen Namen)</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="190"/>
        <source>%n files cannot be renamed as shown; change the format or the folder. Nothing moves until every file can.</source>
        <extracomment>Summary of the rename dialog: %n files cannot go where the format puts them, so nothing can be renamed yet</extracomment>
        <translation>
            <numerusform>%n Datei kann nicht wie gezeigt umbenannt werden; ändern Sie das Format oder den Ordner. Nichts wird verschoben, bis jede Datei es kann.</numerusform>
            <numerusform>%n Dateien können nicht wie gezeigt umbenannt werden; ändern Sie das Format oder den Ordner. Nichts wird verschoben, bis jede Datei es kann.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="193"/>
        <source>Every file has this name already.</source>
        <extracomment>Summary of the rename dialog: every file already has the name the format gives it</extracomment>
        <translation>Jede Datei hat diesen Namen schon.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="196"/>
        <source>%n files move.</source>
        <extracomment>Summary of the rename dialog: %n files move when Rename is clicked</extracomment>
        <translation>
            <numerusform>%n Datei wird verschoben.</numerusform>
            <numerusform>%n Dateien werden verschoben.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/RenameFilesDialog.cpp" line="199"/>
        <source>%n covers go with them.</source>
        <extracomment>Follows the rename dialog&apos;s summary: %n cover images beside the tracks go with them</extracomment>
        <translation>
            <numerusform>%n Cover kommt mit.</numerusform>
            <numerusform>%n Cover kommen mit.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RenameFormat</name>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="26"/>
        <location filename="../../core/renaming/RenameFormat.cpp" line="28"/>
        <source>Unknown Artist</source>
        <translation>Unbekannter Künstler</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="27"/>
        <source>Unknown Album</source>
        <translation>Unbekanntes Album</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="29"/>
        <location filename="../../core/renaming/RenameFormat.cpp" line="319"/>
        <source>Untitled</source>
        <extracomment>The name of a renamed file or folder whose tags and format give no text at all.</extracomment>
        <translation>Ohne Titel</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="36"/>
        <source>Unknown Genre</source>
        <translation>Unbekanntes Genre</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="37"/>
        <source>Unknown Composer</source>
        <translation>Unbekannter Komponist</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="138"/>
        <source>The format has a “]” without its “[”.</source>
        <extracomment>An error in a rename format: a &quot;]&quot; that no &quot;[&quot; opened.</extracomment>
        <translation>Das Format hat ein „]“ ohne sein „[“.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="148"/>
        <source>The format has a “[” without its “]”.</source>
        <extracomment>An error in a rename format: a &quot;[&quot; that no &quot;]&quot; closes.</extracomment>
        <translation>Das Format hat ein „[“ ohne sein „]“.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="160"/>
        <source>The format has a “%{” without its “}”.</source>
        <extracomment>An error in a rename format: a &quot;%{&quot; that no &quot;}&quot; closes.</extracomment>
        <translation>Das Format hat ein „%{“ ohne sein „}“.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="174"/>
        <source>The padding of “%1” is not a number of digits such as 02.</source>
        <extracomment>An error in a rename format: the padding after &quot;:&quot; must be a number of digits such as 02. %1 is the placeholder.</extracomment>
        <translation>Die Auffüllung von „%1“ ist keine Stellenzahl wie 02.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="182"/>
        <source>“%1” names no tag the format knows.</source>
        <extracomment>An error in a rename format: %1 is a placeholder naming no tag, such as %{titel}.</extracomment>
        <translation>„%1“ nennt kein Tag, das das Format kennt.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="187"/>
        <source>“%1” pads a text; only numbers are padded.</source>
        <extracomment>An error in a rename format: padding such as :02 applies to numbers only. %1 is the placeholder.</extracomment>
        <translation>„%1“ füllt einen Text auf; aufgefüllt werden nur Zahlen.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="277"/>
        <source>The format is empty.</source>
        <extracomment>An error in a rename format: the format is empty.</extracomment>
        <translation>Das Format ist leer.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="280"/>
        <source>The format begins with “/”: it names a place inside the target folder.</source>
        <extracomment>An error in a rename format: it must name a place inside the target folder, so it cannot begin with &quot;/&quot;.</extracomment>
        <translation>Das Format beginnt mit „/“: Es nennt einen Ort im Zielordner.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="287"/>
        <source>The format has a folder or file without a name (“//” or a “/” at the end).</source>
        <extracomment>An error in a rename format: two &quot;/&quot; in a row or a &quot;/&quot; at the end leave a folder or file without a name.</extracomment>
        <translation>Das Format hat einen Ordner oder eine Datei ohne Namen („//“ oder ein „/“ am Ende).</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameFormat.cpp" line="290"/>
        <source>The format has “%1” for a folder; names come from tags or text.</source>
        <extracomment>An error in a rename format: &quot;.&quot; and &quot;..&quot; would leave the target folder or stay in place.</extracomment>
        <translation>Das Format hat „%1“ als Ordner; Namen kommen aus Tags oder Text.</translation>
    </message>
</context>
<context>
    <name>RenameJournal</name>
    <message>
        <location filename="../../core/renaming/RenameJournal.cpp" line="71"/>
        <source>The folder %1 cannot be created.</source>
        <extracomment>Why a rename did not start: the folder of the rename journals cannot be made; %1 is its path</extracomment>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenameJournal.cpp" line="86"/>
        <location filename="../../core/renaming/RenameJournal.cpp" line="98"/>
        <source>The rename journal %1 cannot be written: %2</source>
        <extracomment>Why a rename did not start: its journal cannot be written; %1 is the journal&apos;s path, %2 the system&apos;s reason</extracomment>
        <translation>Das Umbenennungsprotokoll %1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>RenamePlan</name>
    <message>
        <location filename="../../core/renaming/RenamePlan.cpp" line="171"/>
        <source>There are no files to rename.</source>
        <extracomment>Why a rename cannot be made: it was given no files.</extracomment>
        <translation>Es gibt keine Dateien zum Umbenennen.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenamePlan.cpp" line="177"/>
        <source>The target folder “%1” is not a full path.</source>
        <extracomment>Why a rename cannot be made: the target folder is given relative to nothing. %1 is what was given.</extracomment>
        <translation>Der Zielordner „%1“ ist kein vollständiger Pfad.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenamePlan.cpp" line="198"/>
        <source>“%1” no longer exists.</source>
        <extracomment>Why a file cannot be renamed: it is not there any more.</extracomment>
        <translation>„%1“ existiert nicht mehr.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenamePlan.cpp" line="202"/>
        <source>“%1” is not a file.</source>
        <extracomment>Why a file cannot be renamed: it is a folder, a link or a device, not a file.</extracomment>
        <translation>„%1“ ist keine Datei.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenamePlan.cpp" line="248"/>
        <source>“%1” would also be the new name of “%2”.</source>
        <extracomment>Why a file cannot be renamed: another file of the rename gets the same new name. %1 is the new path, %2 the other file.</extracomment>
        <translation>„%1“ wäre auch der neue Name von „%2“.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenamePlan.cpp" line="255"/>
        <source>“%1” already exists.</source>
        <extracomment>Why a file cannot be renamed: its new name is taken by a file that is not part of the rename.</extracomment>
        <translation>„%1“ existiert bereits.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenamePlan.cpp" line="258"/>
        <source>“%1” is a file, so it cannot hold a folder.</source>
        <extracomment>Why a file cannot be renamed: a folder of its new path would have to be where a file is.</extracomment>
        <translation>„%1“ ist eine Datei und kann daher keinen Ordner enthalten.</translation>
    </message>
    <message>
        <location filename="../../core/renaming/RenamePlan.cpp" line="261"/>
        <source>The new path of “%1” is longer than the file system takes.</source>
        <extracomment>Why a file cannot be renamed: its new path is too long.</extracomment>
        <translation>Der neue Pfad von „%1“ ist länger, als das Dateisystem erlaubt.</translation>
    </message>
</context>
<context>
    <name>RenameUndoCommand</name>
    <message>
        <location filename="../../ui/mainwindow/RenameUndoCommand.cpp" line="9"/>
        <source>Rename</source>
        <extracomment>What the Edit menu offers to undo after Rename Files…: it reads &quot;Undo Rename&quot;</extracomment>
        <translation>Umbenennen</translation>
    </message>
</context>
<context>
    <name>SaveJournal</name>
    <message>
        <location filename="../../core/saving/SaveJournal.cpp" line="192"/>
        <source>The folder %1 cannot be created.</source>
        <extracomment>Why a save did not start: the folder of the undo journals cannot be made; %1 is its path</extracomment>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveJournal.cpp" line="208"/>
        <source>The undo journal %1 cannot be written: %2</source>
        <extracomment>Why a save did not start: its undo journal cannot be written; %1 is the journal&apos;s path, %2 the system&apos;s reason</extracomment>
        <translation>Das Protokoll zum Widerrufen %1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>SaveReport</name>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="14"/>
        <source>covers</source>
        <extracomment>Stands for the embedded covers in the list of tags that could not be saved</extracomment>
        <translation>Cover</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="39"/>
        <source>The media application did not answer in time; the file may or may not have been written.</source>
        <extracomment>Why a library track could not be saved: the media application took too long to answer</extracomment>
        <translation>Die Mediathek hat nicht rechtzeitig geantwortet; die Datei wurde vielleicht geschrieben, vielleicht auch nicht.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="42"/>
        <source>The media application quit before it answered; the file may or may not have been written.</source>
        <extracomment>Why a library track could not be saved: the media application quit while it was writing this track</extracomment>
        <translation>Die Mediathek wurde beendet, bevor sie geantwortet hat; die Datei wurde vielleicht geschrieben, vielleicht auch nicht.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="45"/>
        <source>The media application is not running or quit before it answered.</source>
        <extracomment>Why a library track could not be saved: the media application quit during the save or was never started</extracomment>
        <translation>Die Mediathek ist nicht geöffnet oder wurde beendet, bevor sie geantwortet hat.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SaveReport.cpp" line="67"/>
        <source>None of the %n tracks could be saved.</source>
        <extracomment>Message of the alert after a save in which no library track could be written; %n is the number of tracks</extracomment>
        <translation>
            <numerusform>Der Titel konnte nicht gespeichert werden.</numerusform>
            <numerusform>Keiner der %n Titel konnte gespeichert werden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SaveReport.cpp" line="70"/>
        <source>%n tracks could not be saved.</source>
        <extracomment>Message of the alert after a save in which some library tracks could not be written</extracomment>
        <translation>
            <numerusform>%n Titel konnte nicht gespeichert werden.</numerusform>
            <numerusform>%n Titel konnten nicht gespeichert werden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SaveReport.cpp" line="88"/>
        <source>… and %n more.</source>
        <extracomment>Ends the list of reasons why tracks could not be saved when it is too long to show; %n is the number left out.</extracomment>
        <translation>
            <numerusform>… und %n weiterer.</numerusform>
            <numerusform>… und %n weitere.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SaveReport.cpp" line="92"/>
        <source>The other %n tracks were saved.</source>
        <extracomment>After the reasons why some tracks could not be saved; %n is the number of tracks that were</extracomment>
        <translation>
            <numerusform>Der andere Titel wurde gespeichert.</numerusform>
            <numerusform>Die anderen %n Titel wurden gespeichert.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="95"/>
        <source>The details name each file.</source>
        <extracomment>Points to the list of files below the failure alert of a save</extracomment>
        <translation>Die Details nennen jede Datei.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="105"/>
        <source>%1: %2</source>
        <extracomment>A line of the details of a failed save: %1 the file, %2 why nothing was written</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="108"/>
        <source>%1: %2 — %3</source>
        <extracomment>A line of the details of a failed save: %1 the file, %2 the tags not written, %3 why</extracomment>
        <translation>%1: %2 – %3</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="112"/>
        <source>The media application said: %1</source>
        <extracomment>Beneath a line of the details of a failed save: the media application&apos;s own words, in its language</extracomment>
        <translation>Die Mediathek meldet: %1</translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SaveReport.cpp" line="122"/>
        <source>Saving was cancelled after %n tracks.</source>
        <extracomment>Status bar text after a cancelled save; %n is the number of tracks written before it stopped</extracomment>
        <translation>
            <numerusform>Das Speichern wurde nach %n Titel abgebrochen.</numerusform>
            <numerusform>Das Speichern wurde nach %n Titeln abgebrochen.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="126"/>
        <source>Nothing was saved: no library track is paired with the selection.</source>
        <extracomment>Status bar text after a save that had no library track to write</extracomment>
        <translation>Nichts wurde gespeichert: Der Auswahl ist kein Titel der Mediathek zugeordnet.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReport.cpp" line="130"/>
        <source>%1 of %2 tracks saved; %3 failed.</source>
        <extracomment>Status bar text after a save in which some tracks failed: %1 tracks saved of the %2 meant, %3 failed</extracomment>
        <translation>%1 von %2 Titeln gespeichert; %3 fehlgeschlagen.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SaveReport.cpp" line="133"/>
        <source>%n tracks saved.</source>
        <extracomment>Status bar text after a complete save; %n is the number of library tracks written</extracomment>
        <translation>
            <numerusform>%n Titel gespeichert.</numerusform>
            <numerusform>%n Titel gespeichert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SaveResults</name>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/SaveResults.cpp" line="76"/>
        <source>… and %n more.</source>
        <extracomment>Ends the list of reasons why covers could not be saved when it is too long to show; %n is the number left out.</extracomment>
        <translation>
            <numerusform>… und ein weiterer.</numerusform>
            <numerusform>… und %n weitere.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveResults.cpp" line="80"/>
        <source>Please check your privileges for the folder you set in the preferences and try again.</source>
        <extracomment>Informative text for &apos;artwork(s) could not be saved&apos; errors</extracomment>
        <translation>Bitte prüfen Sie Ihre Zugriffsrechte für den Ordner, der in den Einstellungen gewählt ist, und versuchen Sie es erneut.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/SaveResults.cpp" line="84"/>
        <source>%n artworks could not be saved.</source>
        <extracomment>Error message indicating that n artworks could not be saved.</extracomment>
        <translation>
            <numerusform>%n Cover konnte nicht gespeichert werden.</numerusform>
            <numerusform>%n Cover konnten nicht gespeichert werden.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveResults.cpp" line="95"/>
        <source>Open Cover Folder</source>
        <extracomment>Button of a save&apos;s result opening the folder the covers were saved into</extracomment>
        <translation>Cover-Ordner öffnen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveResults.cpp" line="107"/>
        <source>The folder “%1” could not be opened.</source>
        <extracomment>Status bar text when no program could show the cover folder; %1 is its path</extracomment>
        <translation>Der Ordner „%1“ konnte nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>SaveReversal</name>
    <message>
        <location filename="../../core/saving/SaveReversal.cpp" line="117"/>
        <source>The media library does not answer.</source>
        <extracomment>Why Undo Save could not write a library track back: the media application did not answer</extracomment>
        <translation>Die Mediathek antwortet nicht.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReversal.cpp" line="123"/>
        <source>The track is no longer in the library.</source>
        <extracomment>Why Undo Save could not write a library track back: it is no longer in the library</extracomment>
        <translation>Der Titel ist nicht mehr in der Mediathek.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReversal.cpp" line="136"/>
        <source>%1: %2</source>
        <extracomment>A library track that Undo Save or Redo Save could not write: %1 is its file, %2 the reason</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReversal.cpp" line="159"/>
        <source>The cover file cannot be removed.</source>
        <extracomment>Why Undo Save could not remove a cover file the save had written</extracomment>
        <translation>Die Cover-Datei kann nicht entfernt werden.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReversal.cpp" line="165"/>
        <source>The cover file cannot be put back.</source>
        <extracomment>Why Undo Save or Redo Save could not put a cover file back: its copy beside the journal is gone, or the file cannot be written</extracomment>
        <translation>Die Cover-Datei kann nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReversal.cpp" line="246"/>
        <source>The covers kept for Undo cannot be read.</source>
        <extracomment>Why Undo Save could not put a library track&apos;s covers back: their copies beside the undo journal are gone or changed</extracomment>
        <translation>Die für das Widerrufen aufbewahrten Cover können nicht gelesen werden.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SaveReversal.cpp" line="262"/>
        <source>The media library refused the covers.</source>
        <extracomment>Why Undo Save could not put a library track&apos;s covers back</extracomment>
        <translation>Die Mediathek hat die Cover abgelehnt.</translation>
    </message>
</context>
<context>
    <name>SaveReview</name>
    <message>
        <location filename="../../ui/mainwindow/SaveReview.cpp" line="38"/>
        <source>Save Anyway</source>
        <extracomment>Button of the question before writing one song into several files: save all the same</extracomment>
        <translation>Trotzdem speichern</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveReview.cpp" line="40"/>
        <source>Cancel</source>
        <extracomment>Button title</extracomment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveReview.cpp" line="73"/>
        <source>Do you want to save the paired tracks before closing?</source>
        <extracomment>Question when the main window is closed while library tracks are paired with store tracks but not saved</extracomment>
        <translation>Möchten Sie die zugeordneten Titel vor dem Schließen speichern?</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveReview.cpp" line="75"/>
        <source>Some tracks are paired with the store&apos;s tracks but have not been saved. If you don&apos;t save them, their pairings are lost.</source>
        <extracomment>Informative text for the question whether to save the paired tracks before closing</extracomment>
        <translation>Einige Titel sind Titeln aus dem Store zugeordnet, aber noch nicht gespeichert. Wenn Sie sie nicht speichern, gehen diese Zuordnungen verloren.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveReview.cpp" line="80"/>
        <source>&amp;Discard</source>
        <extracomment>Button of the question before closing: close without saving the paired tracks; the &amp; marks its access key</extracomment>
        <translation>&amp;Verwerfen</translation>
    </message>
</context>
<context>
    <name>SaveUndoCommand</name>
    <message>
        <location filename="../../ui/mainwindow/SaveUndoCommand.cpp" line="13"/>
        <source>Save</source>
        <extracomment>What the Edit menu offers to undo after saving: it reads &quot;Undo Save&quot;</extracomment>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>SaveWriter</name>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="124"/>
        <source>Saving tracks…</source>
        <extracomment>Alert message indicating that the selected tracks are currently being saved</extracomment>
        <translation>Titel werden gespeichert …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="181"/>
        <source>The save stopped: what it changes could not be kept for Undo.</source>
        <extracomment>Message when a save stopped because what it changes could not be kept for Undo Save</extracomment>
        <translation>Das Speichern wurde angehalten: Was es ändert, konnte nicht zum Widerrufen festgehalten werden.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="183"/>
        <source>%1
Saving without Undo writes the tracks all the same, and Undo Save cannot take that save back.</source>
        <extracomment>Informative text of the alert when a save&apos;s undo journal could not be written; %1 is why</extracomment>
        <translation>%1
Ohne Widerrufen werden die Titel trotzdem geschrieben, und „Speichern widerrufen“ kann dieses Speichern nicht zurücknehmen.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="186"/>
        <source>Save Without Undo</source>
        <extracomment>Button of the alert when a save&apos;s undo journal could not be written: saves the tracks with no way to undo it</extracomment>
        <translation>Ohne Widerrufen speichern</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="249"/>
        <source>Saving artworks…</source>
        <extracomment>Alert message indicating that the artworks for the selected tracks are currently being saved</extracomment>
        <translation>Cover werden gespeichert …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="278"/>
        <source>There is no folder set to save artworks to.</source>
        <extracomment>Error message informing the user that there is no directory set in the preferences that can be used to save artworks to.</extracomment>
        <translation>Es ist kein Ordner für die Cover festgelegt.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="280"/>
        <source>You must select a folder to save artworks to. The folder can be changed in the preferences.</source>
        <extracomment>Informative text for the &apos;no folder to save artworks to&apos; error.</extracomment>
        <translation>Wählen Sie einen Ordner, in dem die Cover gespeichert werden. Sie können ihn jederzeit in den Einstellungen ändern.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="283"/>
        <source>Use Downloads Folder</source>
        <extracomment>Button title offering the user to automatically use the downloads directory instead of manually choosing a directory.</extracomment>
        <translation>Downloads-Ordner verwenden</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="285"/>
        <source>Choose Folder…</source>
        <extracomment>Button title prompting the user to choose a folder.</extracomment>
        <translation>Ordner wählen …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="188"/>
        <location filename="../../ui/mainwindow/SaveWriter.cpp" line="287"/>
        <source>Cancel</source>
        <extracomment>Button title</extracomment>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ScriptingConnection</name>
    <message>
        <location filename="../../core/library/LibraryTrack.cpp" line="95"/>
        <source>The media library has no such property.</source>
        <extracomment>A property name that the media library does not have, refused without asking it</extracomment>
        <translation>Die Mediathek kennt diese Eigenschaft nicht.</translation>
    </message>
</context>
<context>
    <name>SeveralIntoOneQuestion</name>
    <message numerus="yes">
        <location filename="../../core/saving/SeveralIntoOneQuestion.cpp" line="59"/>
        <source>%n files will all be titled “%1”, disc %2, track %3.</source>
        <extracomment>Question before a save writing one song into several files: %n files, %1 the song&apos;s title, %2 its disc number, %3 its track number</extracomment>
        <translation>
            <numerusform>%n Datei wird „%1“ heißen, CD %2, Titel %3.</numerusform>
            <numerusform>%n Dateien werden alle „%1“ heißen, CD %2, Titel %3.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SeveralIntoOneQuestion.cpp" line="66"/>
        <source>%n files will all be titled “%1”, track %2.</source>
        <extracomment>Question before a save writing one song into several files: %n files, %1 the song&apos;s title, %2 its track number</extracomment>
        <translation>
            <numerusform>%n Datei wird „%1“ heißen, Titel %2.</numerusform>
            <numerusform>%n Dateien werden alle „%1“ heißen, Titel %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SeveralIntoOneQuestion.cpp" line="70"/>
        <source>%n files will all be titled “%1”.</source>
        <extracomment>Question before a save writing one song into several files: %n files, %1 the song&apos;s title</extracomment>
        <translation>
            <numerusform>%n Datei wird „%1“ heißen.</numerusform>
            <numerusform>%n Dateien werden alle „%1“ heißen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SeveralIntoOneQuestion.cpp" line="73"/>
        <source>%n files will all receive the tags of “%1”.</source>
        <extracomment>Question before a save writing one song into several files whose title is not written: %n files, %1 the song&apos;s title</extracomment>
        <translation>
            <numerusform>%n Datei erhält die Tags von „%1“.</numerusform>
            <numerusform>%n Dateien erhalten alle die Tags von „%1“.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/saving/SeveralIntoOneQuestion.cpp" line="81"/>
        <source>%n songs will each be written into several files.</source>
        <extracomment>Question before a save writing each of several songs into more than one file; %n is the number of songs</extracomment>
        <translation>
            <numerusform>%n Song wird in mehrere Dateien geschrieben.</numerusform>
            <numerusform>%n Songs werden jeweils in mehrere Dateien geschrieben.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../core/saving/SeveralIntoOneQuestion.cpp" line="92"/>
        <source>Each file gets the same tags. If the files are different songs, pair them with the album&apos;s tracks one by one instead.</source>
        <extracomment>Explains the question before a save writing one song into several files</extracomment>
        <translation>Jede Datei erhält dieselben Tags. Sind es verschiedene Songs, ordnen Sie sie stattdessen einzeln den Titeln des Albums zu.</translation>
    </message>
    <message>
        <location filename="../../core/saving/SeveralIntoOneQuestion.cpp" line="101"/>
        <source>“%1”:</source>
        <extracomment>Heading in the details of the several-into-one question: the song that several files would all become</extracomment>
        <translation>„%1“:</translation>
    </message>
</context>
<context>
    <name>SheetAlert</name>
    <message>
        <location filename="../../ui/mainwindow/SheetAlert.cpp" line="19"/>
        <source>OK</source>
        <extracomment>Button title</extracomment>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>StorePreferencesViewController</name>
    <message>
        <location filename="../../ui/panes/StorePreferencesViewController.cpp" line="31"/>
        <source>Use English Tags</source>
        <extracomment>Check box in the store preferences: whether the store is asked for English texts</extracomment>
        <translation>Englische Tags verwenden</translation>
    </message>
    <message>
        <location filename="../../ui/panes/StorePreferencesViewController.cpp" line="43"/>
        <source>The store gives from %1 to %2 results.</source>
        <extracomment>Tool tip and hint of the number of search results in the store preferences. %1 and %2 are the smallest and largest number</extracomment>
        <translation>Der Store liefert %1 bis %2 Ergebnisse.</translation>
    </message>
    <message>
        <location filename="../../ui/panes/StorePreferencesViewController.cpp" line="62"/>
        <source>iTunes Store:</source>
        <extracomment>Label of the pop-up menu of store countries in the store preferences</extracomment>
        <translation>iTunes Store:</translation>
    </message>
    <message>
        <location filename="../../ui/panes/StorePreferencesViewController.cpp" line="65"/>
        <source>Number of Search Results:</source>
        <extracomment>Label of the field of how many albums a search asks for in the store preferences</extracomment>
        <translation>Anzahl der Suchergebnisse:</translation>
    </message>
</context>
<context>
    <name>TagsPreferencesViewController</name>
    <message>
        <location filename="../../ui/panes/TagsPreferencesViewController.cpp" line="23"/>
        <source>Save</source>
        <extracomment>Menu item title for a tag that is going to be saved</extracomment>
        <translation>Speichern</translation>
    </message>
    <message>
        <location filename="../../ui/panes/TagsPreferencesViewController.cpp" line="26"/>
        <source>Clear</source>
        <extracomment>Menu item title for a tag that is going to be cleared</extracomment>
        <translation>Löschen</translation>
    </message>
    <message>
        <location filename="../../ui/panes/TagsPreferencesViewController.cpp" line="29"/>
        <source>Ignore</source>
        <extracomment>Menu item title for a tag that is not going to be saved</extracomment>
        <translation>Unverändert lassen</translation>
    </message>
    <message>
        <location filename="../../ui/panes/TagsPreferencesViewController.cpp" line="44"/>
        <source>Tag</source>
        <extracomment>Header of the column of tag names in the tags preferences</extracomment>
        <translation>Tag</translation>
    </message>
    <message>
        <location filename="../../ui/panes/TagsPreferencesViewController.cpp" line="46"/>
        <source>When Saving</source>
        <extracomment>Header of the column of what saving does to each tag in the tags preferences</extracomment>
        <translation>Beim Speichern</translation>
    </message>
</context>
<context>
    <name>Track</name>
    <message>
        <location filename="../../core/saving/SaveEngine.cpp" line="44"/>
        <source>The album is gone.</source>
        <extracomment>Why nothing was written to a library track: its store album left the window meanwhile</extracomment>
        <translation>Das Album ist nicht mehr da.</translation>
    </message>
</context>
<context>
    <name>TrackEdits</name>
    <message>
        <location filename="../../core/workspace/TrackEdits.cpp" line="172"/>
        <source>“%1” paired with “%2”.</source>
        <extracomment>Status bar text after one track was dropped onto a song: %1 is the track&apos;s title, %2 the song&apos;s</extracomment>
        <translation>„%1“ dem Titel „%2“ zugeordnet.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/workspace/TrackEdits.cpp" line="175"/>
        <source>%n tracks paired with “%1”.</source>
        <extracomment>Status bar text after tracks were dropped onto a song; %n is how many, %1 the song&apos;s title</extracomment>
        <translation>
            <numerusform>%n Titel „%1“ zugeordnet.</numerusform>
            <numerusform>%n Titel „%1“ zugeordnet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../core/workspace/TrackEdits.cpp" line="181"/>
        <source>%n tracks moved to the unsorted tracks.</source>
        <extracomment>Status bar text after tracks were dropped among the unsorted tracks; %n is how many</extracomment>
        <translation>
            <numerusform>%n Titel zu den nicht zugeordneten verschoben.</numerusform>
            <numerusform>%n Titel zu den nicht zugeordneten verschoben.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrackFile</name>
    <message>
        <location filename="../../files/TrackFile.cpp" line="423"/>
        <source>An ID3v2 tag holds at most %1 bytes (256 MiB), all its frames together.</source>
        <translation>Ein ID3v2-Tag fasst höchstens %1 Bytes (256 MiB), alle seine Frames zusammen.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="473"/>
        <source>A FLAC file&apos;s comment block holds at most %1 bytes (16 MiB), all its fields together.</source>
        <translation>Der Kommentarblock einer FLAC-Datei fasst höchstens %1 Bytes (16 MiB), alle seine Felder zusammen.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="485"/>
        <source>A FLAC file&apos;s cover holds at most %1 bytes (16 MiB).</source>
        <translation>Ein Cover einer FLAC-Datei fasst höchstens %1 Bytes (16 MiB).</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="770"/>
        <source>An APE tag holds at most %1 bytes (16 MiB), all its items together, as ffmpeg reads no larger one.</source>
        <translation>Ein APE-Tag fasst höchstens %1 Bytes (16 MiB), alle seine Einträge zusammen, da ffmpeg kein größeres liest.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1042"/>
        <source>&quot;%1&quot; is not a file of a format the library reads (%2).</source>
        <extracomment>%2: the names of the audio formats, separated by commas</extracomment>
        <translation>„%1“ ist keine Datei eines Formats, das die Bibliothek liest (%2).</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1074"/>
        <location filename="../../files/TrackFile.cpp" line="1335"/>
        <source>&quot;%1&quot; was deleted.</source>
        <translation>„%1“ wurde gelöscht.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1078"/>
        <source>&quot;%1&quot; is no longer a file: it is a folder.</source>
        <translation>„%1“ ist keine Datei mehr, sondern ein Ordner.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1080"/>
        <source>&quot;%1&quot; is no longer a file: it is a named pipe, a device or a socket, which is never read.</source>
        <translation>„%1“ ist keine Datei mehr, sondern eine benannte Pipe, ein Gerät oder ein Socket, die nie gelesen werden.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1207"/>
        <source>A file holds at most %1 covers, as ffmpeg reads no more (1,000 streams, its audio one of them).</source>
        <translation>Eine Datei fasst höchstens %1 Cover, da ffmpeg nicht mehr liest (1.000 Datenströme, der Ton einer davon).</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1212"/>
        <source>%1 is not a picture type: the types are 0 to 20.</source>
        <translation>%1 ist keine Bildart: Die Bildarten sind 0 bis 20.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1214"/>
        <source>A cover needs its picture&apos;s bytes.</source>
        <translation>Ein Cover braucht die Bytes seines Bildes.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1272"/>
        <source>&quot;%1&quot; cannot be opened: %2</source>
        <translation>„%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1287"/>
        <location filename="../../files/TrackFile.cpp" line="1528"/>
        <source>&quot;%1&quot; is not an audio file that can be read.</source>
        <translation>„%1“ ist keine lesbare Audiodatei.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1338"/>
        <source>&quot;%1&quot; is outside the library folder &quot;%2&quot;, and nothing outside it is written.</source>
        <translation>„%1“ liegt außerhalb des Bibliotheksordners „%2“, und außerhalb wird nichts geschrieben.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1342"/>
        <source>&quot;%1&quot; cannot be reached inside the library folder: %2</source>
        <translation>„%1“ ist im Bibliotheksordner nicht erreichbar: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1373"/>
        <source>&quot;%1&quot; is read-only.</source>
        <translation>„%1“ ist schreibgeschützt.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1379"/>
        <source>&quot;%1&quot; is locked by another program.</source>
        <translation>„%1“ ist von einem anderen Programm gesperrt.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1473"/>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>&quot;%1&quot; kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1483"/>
        <source>&quot;%1&quot; was replaced by another file while it was written.</source>
        <translation>&quot;%1&quot; wurde während des Schreibens durch eine andere Datei ersetzt.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1495"/>
        <source>&quot;%1&quot; does not read back as it was written.</source>
        <translation>&quot;%1&quot; liest sich nicht so zurück, wie es geschrieben wurde.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1285"/>
        <location filename="../../files/TrackFile.cpp" line="1522"/>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1547"/>
        <source>&quot;%1&quot; was left unchanged: its tags cannot take these ID3v2 frames.</source>
        <translation>„%1“ blieb unverändert: Seine Tags können diese ID3v2-Frames nicht aufnehmen.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1549"/>
        <source>The tags of &quot;%1&quot; cannot hold these values.</source>
        <translation>Die Tags von „%1“ können diese Werte nicht aufnehmen.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1561"/>
        <source>&quot;%1&quot; was left unchanged: a %2 file holds one cover of each picture type.</source>
        <extracomment>%2: the file&apos;s format, &quot;WavPack&quot;</extracomment>
        <translation>„%1“ blieb unverändert: Eine %2-Datei fasst ein Cover je Bildart.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1566"/>
        <source>&quot;%1&quot; was left unchanged: %2</source>
        <translation>„%1“ blieb unverändert: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1568"/>
        <source>The tags of &quot;%1&quot; cannot be saved.</source>
        <translation>Die Tags von „%1“ können nicht gespeichert werden.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1576"/>
        <source>&quot;%1&quot; was left unchanged: its rewritten contents are no audio that can be read.</source>
        <translation>„%1“ blieb unverändert: Der neu geschriebene Inhalt ist kein lesbares Audio.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1579"/>
        <source>&quot;%1&quot; was left unchanged: its rewritten audio differs from the original.</source>
        <translation>„%1“ blieb unverändert: Das neu geschriebene Audio weicht vom Original ab.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1591"/>
        <source>&quot;%1&quot; was left unchanged: %2 would read back as &quot;%3&quot;, not as written.</source>
        <translation>„%1“ blieb unverändert: %2 würde als „%3“ zurückgelesen, nicht wie geschrieben.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1593"/>
        <source>&quot;%1&quot; was left unchanged: %2 would read back as &quot;%3&quot;, not as it was.</source>
        <translation>„%1“ blieb unverändert: %2 würde als „%3“ zurückgelesen, nicht wie zuvor.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1603"/>
        <source>&quot;%1&quot; was left unchanged: its ID3v2 frames would not read back as written.</source>
        <translation>„%1“ blieb unverändert: Seine ID3v2-Frames würden nicht wie geschrieben zurückgelesen.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1606"/>
        <source>&quot;%1&quot; was left unchanged: it would read back with %2 covers, not %3.</source>
        <translation>„%1“ blieb unverändert: Die Datei würde mit %2 Covern zurückgelesen, nicht mit %3.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1612"/>
        <location filename="../../files/TrackFile.cpp" line="1618"/>
        <source>&quot;%1&quot; was left unchanged: it could not be read whole.</source>
        <translation>&quot;%1&quot; blieb unverändert: Die Datei konnte nicht ganz gelesen werden.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1631"/>
        <source>&quot;%1&quot; cannot be examined: %2</source>
        <translation>„%1“ kann nicht untersucht werden: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1091"/>
        <location filename="../../files/TrackFile.cpp" line="1094"/>
        <location filename="../../files/TrackFile.cpp" line="1648"/>
        <source>No copy of &quot;%1&quot; can be made in the library folder: %2</source>
        <translation>Im Bibliotheksordner kann keine Kopie von „%1“ angelegt werden: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1100"/>
        <source>&quot;%1&quot; is on another file system than the library folder, so no copy can replace it whole.</source>
        <translation>„%1“ liegt auf einem anderen Dateisystem als der Bibliotheksordner, daher kann keine Kopie sie als Ganzes ersetzen.</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1657"/>
        <source>The permissions of &quot;%1&quot; cannot be kept: %2</source>
        <translation>Die Zugriffsrechte von „%1“ können nicht beibehalten werden: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1662"/>
        <source>The owner of &quot;%1&quot; cannot be kept: %2</source>
        <translation>Der Eigentümer von „%1“ kann nicht beibehalten werden: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1665"/>
        <location filename="../../files/TrackFile.cpp" line="1673"/>
        <source>The copy of &quot;%1&quot; cannot be written: %2</source>
        <translation>Die Kopie von „%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1669"/>
        <source>The copy of &quot;%1&quot; cannot be flushed to disk: %2</source>
        <translation>Die Kopie von „%1“ kann nicht auf die Platte geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../files/TrackFile.cpp" line="1678"/>
        <source>&quot;%1&quot; cannot be replaced: %2</source>
        <translation>„%1“ kann nicht ersetzt werden: %2</translation>
    </message>
</context>
<context>
    <name>TrackTableCellView</name>
    <message>
        <location filename="../../ui/rows/TrackTableCellView.cpp" line="110"/>
        <source>%1-%2</source>
        <extracomment>Disc and track number of a store track of an album with several discs, e.g. &quot;2-5&quot; for disc 2, track 5</extracomment>
        <translation>%1-%2</translation>
    </message>
</context>
<context>
    <name>TrackTag</name>
    <message>
        <location filename="TrackTagKeys.cpp" line="6"/>
        <source>Tag: name</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="7"/>
        <source>Tag: artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="8"/>
        <source>Tag: year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="9"/>
        <source>Tag: trackNumber</source>
        <translation>Titelnummer</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="10"/>
        <source>Tag: trackCount</source>
        <translation>Anzahl der Titel</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="11"/>
        <source>Tag: discNumber</source>
        <translation>CD-Nummer</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="12"/>
        <source>Tag: discCount</source>
        <translation>Anzahl der CDs</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="13"/>
        <source>Tag: genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="14"/>
        <source>Tag: album</source>
        <translation>Album</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="15"/>
        <source>Tag: albumArtist</source>
        <translation>Albuminterpret</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="16"/>
        <source>Tag: sortName</source>
        <translation>Titel (Sortierung)</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="17"/>
        <source>Tag: sortArtist</source>
        <translation>Interpret (Sortierung)</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="18"/>
        <source>Tag: sortAlbum</source>
        <translation>Album (Sortierung)</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="19"/>
        <source>Tag: sortAlbumArtist</source>
        <translation>Albuminterpret (Sortierung)</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="20"/>
        <source>Tag: composer</source>
        <translation>Komponist</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="21"/>
        <source>Tag: sortComposer</source>
        <translation>Komponist (Sortierung)</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="22"/>
        <source>Tag: comment</source>
        <translation>Kommentar</translation>
    </message>
</context>
<context>
    <name>UndoHistory</name>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="57"/>
        <source>Took back the save of %n tracks of “%1”.</source>
        <extracomment>Status bar text after Undo Save; %n library tracks written back, %1 the album the save wrote</extracomment>
        <translation>
            <numerusform>Das Speichern von %n Titel aus „%1“ wurde zurückgenommen.</numerusform>
            <numerusform>Das Speichern von %n Titeln aus „%1“ wurde zurückgenommen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="59"/>
        <source>Took back the save of %n tracks.</source>
        <extracomment>Status bar text after Undo Save of a save that wrote no one album; %n library tracks written back</extracomment>
        <translation>
            <numerusform>Das Speichern von %n Titel wurde zurückgenommen.</numerusform>
            <numerusform>Das Speichern von %n Titeln wurde zurückgenommen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="63"/>
        <source>Saved %n tracks of “%1” again.</source>
        <extracomment>Status bar text after Redo Save; %n library tracks written again, %1 the album the save wrote</extracomment>
        <translation>
            <numerusform>%n Titel aus „%1“ wurde erneut gespeichert.</numerusform>
            <numerusform>%n Titel aus „%1“ wurden erneut gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="65"/>
        <source>Saved %n tracks again.</source>
        <extracomment>Status bar text after Redo Save of a save that wrote no one album; %n library tracks written again</extracomment>
        <translation>
            <numerusform>%n Titel wurde erneut gespeichert.</numerusform>
            <numerusform>%n Titel wurden erneut gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="75"/>
        <source>The last save stopped as Sorrelby was asked to quit, after %1 of %n tracks of “%2”; Undo Save takes them back.</source>
        <extracomment>Status bar text at the start after a save that stopped as the program was asked to quit; %1 library tracks written of %n, %2 the album</extracomment>
        <translation>
            <numerusform>Das letzte Speichern endete, als Sorrelby beendet werden sollte, nach %1 von %n Titel aus „%2“; „Speichern widerrufen“ nimmt sie zurück.</numerusform>
            <numerusform>Das letzte Speichern endete, als Sorrelby beendet werden sollte, nach %1 von %n Titeln aus „%2“; „Speichern widerrufen“ nimmt sie zurück.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="78"/>
        <source>The last save stopped as Sorrelby was asked to quit, after %1 of %n tracks; Undo Save takes them back.</source>
        <extracomment>Status bar text at the start after a save of no one album that stopped as the program was asked to quit; %1 library tracks written of %n</extracomment>
        <translation>
            <numerusform>Das letzte Speichern endete, als Sorrelby beendet werden sollte, nach %1 von %n Titel; „Speichern widerrufen“ nimmt sie zurück.</numerusform>
            <numerusform>Das letzte Speichern endete, als Sorrelby beendet werden sollte, nach %1 von %n Titeln; „Speichern widerrufen“ nimmt sie zurück.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="87"/>
        <source>… and %n more.</source>
        <extracomment>Ends a list of library files that is too long to show; %n is the number left out</extracomment>
        <translation>
            <numerusform>… und ein weiterer.</numerusform>
            <numerusform>… und %n weitere.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="175"/>
        <source>Undo the save of %n tracks of “%1” made on %2?</source>
        <extracomment>Question before Undo Save takes back a save made before the program last started; %n tracks, %1 the album, %2 when</extracomment>
        <translation>
            <numerusform>Das Speichern von %n Titel aus „%1“ vom %2 widerrufen?</numerusform>
            <numerusform>Das Speichern von %n Titeln aus „%1“ vom %2 widerrufen?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="177"/>
        <source>Undo the save of %n tracks made on %1?</source>
        <translation>
            <numerusform>Das Speichern von %n Titel vom %1 widerrufen?</numerusform>
            <numerusform>Das Speichern von %n Titeln vom %1 widerrufen?</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="179"/>
        <source>It was made before Sorrelby last started. Undo writes back the values the tracks had before it, except in tracks changed since.</source>
        <extracomment>Informative text of the question before Undo Save takes back a save made before the program last started</extracomment>
        <translation>Es wurde vor dem letzten Start von Sorrelby ausgeführt. Widerrufen schreibt die Werte zurück, die die Titel davor hatten, außer in seither geänderten Titeln.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="182"/>
        <source>Undo Save</source>
        <extracomment>Button of the question before taking back a save made before the program last started</extracomment>
        <translation>Speichern widerrufen</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="190"/>
        <source>Undo the rename of %n files made on %1?</source>
        <extracomment>Question before Undo Rename takes back a rename made before the program last started; %n files, %1 when</extracomment>
        <translation>
            <numerusform>Das Umbenennen von %n Datei vom %1 widerrufen?</numerusform>
            <numerusform>Das Umbenennen von %n Dateien vom %1 widerrufen?</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="193"/>
        <source>It was made before Sorrelby last started. Undo puts every file back where it was, except files changed since; it cannot be redone.</source>
        <extracomment>Informative text of the question before Undo Rename takes back a rename made before the program last started</extracomment>
        <translation>Es wurde vor dem letzten Start von Sorrelby ausgeführt. Widerrufen bringt jede Datei an ihren alten Ort zurück, außer seither geänderten Dateien; es kann nicht wiederholt werden.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="196"/>
        <source>Undo Rename</source>
        <extracomment>Button of the question before taking back a rename made before the program last started</extracomment>
        <translation>Umbenennen widerrufen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="206"/>
        <source>Cancel</source>
        <extracomment>Button title</extracomment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="236"/>
        <source>Undoing the save…</source>
        <extracomment>Alert message while Undo Save writes the library tracks&apos; earlier values back</extracomment>
        <translation>Speichern wird widerrufen …</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="238"/>
        <source>Redoing the save…</source>
        <translation>Speichern wird wiederholt …</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="286"/>
        <source>%n tracks changed since the save and were left as they are:</source>
        <extracomment>Informative text after Undo Save: %n library tracks were changed after the save and were not written</extracomment>
        <translation>
            <numerusform>%n Titel wurde seit dem Speichern geändert und bleibt, wie er ist:</numerusform>
            <numerusform>%n Titel wurden seit dem Speichern geändert und bleiben, wie sie sind:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="288"/>
        <source>%n tracks changed since the undo and were left as they are:</source>
        <translation>
            <numerusform>%n Titel wurde seit dem Widerrufen geändert und bleibt, wie er ist:</numerusform>
            <numerusform>%n Titel wurden seit dem Widerrufen geändert und bleiben, wie sie sind:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="292"/>
        <source>%n cover files changed since the save and were left as they are:</source>
        <extracomment>Informative text after Undo Save: %n cover files the save wrote were changed since and were not removed</extracomment>
        <translation>
            <numerusform>%n Cover-Datei wurde seit dem Speichern geändert und bleibt, wie sie ist:</numerusform>
            <numerusform>%n Cover-Dateien wurden seit dem Speichern geändert und bleiben, wie sie sind:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="294"/>
        <source>%n cover files changed since the undo and were left as they are:</source>
        <translation>
            <numerusform>%n Cover-Datei wurde seit dem Widerrufen geändert und bleibt, wie sie ist:</numerusform>
            <numerusform>%n Cover-Dateien wurden seit dem Widerrufen geändert und bleiben, wie sie sind:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="296"/>
        <source>%n tracks could not be written:</source>
        <extracomment>Informative text after Undo Save or Redo Save: %n library tracks could not be written, named below with the reason</extracomment>
        <translation>
            <numerusform>%n Titel konnte nicht geschrieben werden:</numerusform>
            <numerusform>%n Titel konnten nicht geschrieben werden:</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="299"/>
        <source>Not every track could be put back as it was before the save.</source>
        <extracomment>Message when Undo Save did not put every library track back</extracomment>
        <translation>Nicht jeder Titel konnte wieder so hergestellt werden, wie er vor dem Speichern war.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/UndoHistory.cpp" line="301"/>
        <source>Not every track could be saved again.</source>
        <translation>Nicht jeder Titel konnte erneut gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>UrlSession</name>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="47"/>
        <source>The request was cancelled.</source>
        <extracomment>Error message: a network request was cancelled.</extracomment>
        <translation>Die Anfrage wurde abgebrochen.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="50"/>
        <source>The request timed out.</source>
        <extracomment>Error message: the server did not answer in time.</extracomment>
        <translation>Die Anfrage wurde nicht rechtzeitig beantwortet.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="53"/>
        <source>The address is not supported.</source>
        <extracomment>Error message: the address of a request cannot be fetched.</extracomment>
        <translation>Diese Adresse wird nicht unterstützt.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="56"/>
        <source>A server with the name “%1” could not be found.</source>
        <extracomment>Error message: the name of the server could not be resolved. %1 is the server&apos;s name.</extracomment>
        <translation>Ein Server mit dem Namen „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="59"/>
        <source>Could not connect to the server “%1”.</source>
        <extracomment>Error message: the server refused or could not be reached. %1 is the server&apos;s name.</extracomment>
        <translation>Es konnte keine Verbindung zum Server „%1“ hergestellt werden.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="62"/>
        <source>The network connection was lost.</source>
        <extracomment>Error message: the connection closed before the whole answer arrived.</extracomment>
        <translation>Die Netzwerkverbindung wurde unterbrochen.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="65"/>
        <source>Too many redirects occurred trying to open the address.</source>
        <extracomment>Error message: the server redirected the request too often.</extracomment>
        <translation>Beim Öffnen der Adresse wurde zu oft weitergeleitet.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="68"/>
        <source>The Internet connection appears to be offline.</source>
        <extracomment>Error message: the computer has no network connection.</extracomment>
        <translation>Es besteht offenbar keine Verbindung zum Internet.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="71"/>
        <source>The server gave an answer that could not be read.</source>
        <extracomment>Error message: the server&apos;s answer could not be understood.</extracomment>
        <translation>Die Antwort des Servers konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="74"/>
        <source>The answer of the server could not be decoded.</source>
        <extracomment>Error message: a compressed answer of a server could not be unpacked.</extracomment>
        <translation>Die Antwort des Servers konnte nicht entpackt werden.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="77"/>
        <source>The answer of the server is too large.</source>
        <extracomment>Error message: an answer was larger than the program accepts.</extracomment>
        <translation>Die Antwort des Servers ist zu groß.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="80"/>
        <source>The certificate for the server “%1” has expired.</source>
        <extracomment>Error message: the server&apos;s certificate has expired. %1 is the server&apos;s name.</extracomment>
        <translation>Das Zertifikat des Servers „%1“ ist abgelaufen.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="84"/>
        <source>The certificate for the server “%1” is not trusted. You might be connecting to a server that is pretending to be “%1”.</source>
        <extracomment>Error message: the server&apos;s certificate is not trusted. %1 is the server&apos;s name.</extracomment>
        <translation>Dem Zertifikat des Servers „%1“ wird nicht vertraut. Vielleicht verbinden Sie sich mit einem Server, der sich nur als „%1“ ausgibt.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="87"/>
        <source>The certificate for the server “%1” is not yet valid.</source>
        <extracomment>Error message: the server&apos;s certificate is not valid yet. %1 is the server&apos;s name.</extracomment>
        <translation>Das Zertifikat des Servers „%1“ ist noch nicht gültig.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="90"/>
        <source>A secure connection to the server cannot be made.</source>
        <extracomment>Error message: the encrypted connection could not be set up.</extracomment>
        <translation>Es kann keine sichere Verbindung zum Server hergestellt werden.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="93"/>
        <source>The network request failed.</source>
        <extracomment>Error message: a network request failed for a reason without a text of its own.</extracomment>
        <translation>Die Netzwerkanfrage ist fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="116"/>
        <source>The server “%1” answered with the error %2.</source>
        <extracomment>Error message: a server answered with an HTTP error. %1 is the server&apos;s name, %2 the status and its reason, e.g. &quot;503 Service Unavailable&quot;.</extracomment>
        <translation>Der Server „%1“ hat mit dem Fehler %2 geantwortet.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="122"/>
        <source>The service may be busy or down. Please try again later.</source>
        <extracomment>Error recovery suggestion: a server failed or is overloaded.</extracomment>
        <translation>Der Dienst ist vielleicht überlastet oder ausgefallen. Bitte versuchen Sie es später noch einmal.</translation>
    </message>
    <message>
        <location filename="../../../platform/UrlSession.cpp" line="299"/>
        <source>The file “%1” could not be read as PEM certificates.</source>
        <extracomment>Error message: a file of trusted certificates could not be used. %1 is its path.</extracomment>
        <translation>Die Datei „%1“ konnte nicht als PEM-Zertifikate gelesen werden.</translation>
    </message>
</context>
<context>
    <name>WindowEdits</name>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="39"/>
        <source>Matching cancelled; nothing changed.</source>
        <extracomment>Status bar text after the user cancelled Match Unsorted Tracks</extracomment>
        <translation>Abgleich abgebrochen; nichts wurde geändert.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="52"/>
        <source>The media library is not running</source>
        <extracomment>Error message of Add Selection when no media application owns its name on the session bus</extracomment>
        <translation>Die Mediathek ist nicht geöffnet</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="54"/>
        <source>Start the media library and select tracks in it, then try again. To work on your music files without it, choose File ▸ Add Folder…</source>
        <extracomment>Informative text of the &apos;The media library is not running&apos; error. Keep the menu item&apos;s name as the File menu reads it</extracomment>
        <translation>Öffnen Sie die Mediathek, wählen Sie dort Titel aus und versuchen Sie es erneut. Um ohne sie mit Ihren Musikdateien zu arbeiten, wählen Sie Datei ▸ Ordner hinzufügen…</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="60"/>
        <source>The media library is not answering</source>
        <extracomment>Error message when the media application runs but did not answer in time</extracomment>
        <translation>Die Mediathek antwortet nicht</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="62"/>
        <source>It may be busy. Please try again in a moment.</source>
        <extracomment>Informative text for the &apos;The media library is not answering&apos; error</extracomment>
        <translation>Vielleicht ist es gerade beschäftigt. Bitte versuchen Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="66"/>
        <source>Add Selection</source>
        <extracomment>The name of adding the media application&apos;s selection on the undo stack: the Edit menu reads &quot;Undo Add Selection&quot;</extracomment>
        <translation>Auswahl hinzufügen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="74"/>
        <source>Remove</source>
        <extracomment>The name of removing items from the window on the undo stack: the Edit menu reads &quot;Undo Remove&quot;</extracomment>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="109"/>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="127"/>
        <source>Pairing</source>
        <extracomment>The name of a drop of tracks on the undo stack: the Edit menu reads &quot;Undo Pairing&quot;</extracomment>
        <translation>Zuordnen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="124"/>
        <source>The album left the window before the tracks were paired; nothing moved.</source>
        <extracomment>Status bar text when the album that tracks were dropped onto left the window before they were paired</extracomment>
        <translation>Das Album hat das Fenster verlassen, bevor die Titel zugeordnet waren; nichts wurde verschoben.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="154"/>
        <source>The tracks&apos; tags have not been read yet; match them once they are shown.</source>
        <extracomment>Status bar text when Match Unsorted Tracks has nothing to go by yet</extracomment>
        <translation>Die Tags der Titel sind noch nicht gelesen; gleichen Sie sie ab, sobald sie angezeigt werden.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="171"/>
        <source>Match Unsorted Tracks</source>
        <extracomment>The name of Match Unsorted Tracks on the undo stack: the Edit menu reads &quot;Undo Match Unsorted Tracks&quot;</extracomment>
        <translation>Unsortierte Titel abgleichen</translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="182"/>
        <source>%n albums found.</source>
        <extracomment>Status bar text after Match Unsorted Tracks; %n albums were found and added with their tracks paired</extracomment>
        <translation>
            <numerusform>%n Album gefunden.</numerusform>
            <numerusform>%n Alben gefunden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="185"/>
        <source>%n groups left unsorted.</source>
        <extracomment>Status bar text after Match Unsorted Tracks; %n groups of tracks found no album and stay unsorted (their tooltips say why)</extracomment>
        <translation>
            <numerusform>%n Gruppe bleibt unsortiert.</numerusform>
            <numerusform>%n Gruppen bleiben unsortiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="189"/>
        <source>The store could not be asked for %n of them.</source>
        <extracomment>Status bar text after Match Unsorted Tracks; for %n groups of tracks the store could not be asked</extracomment>
        <translation>
            <numerusform>Der Store konnte für %n davon nicht gefragt werden.</numerusform>
            <numerusform>Der Store konnte für %n davon nicht gefragt werden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="193"/>
        <source>%n tracks the albums lack stay unsorted.</source>
        <extracomment>Status bar text after Match Unsorted Tracks; %n tracks of the albums found paired with none of their songs</extracomment>
        <translation>
            <numerusform>%n Titel, der den Alben fehlt, bleibt unsortiert.</numerusform>
            <numerusform>%n Titel, die den Alben fehlen, bleiben unsortiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../ui/mainwindow/WindowEdits.cpp" line="197"/>
        <source>%n tracks whose tags have not been read were left out.</source>
        <extracomment>Status bar text after Match Unsorted Tracks; %n tracks were left out because their tags had not been read</extracomment>
        <translation>
            <numerusform>%n Titel, dessen Tags noch nicht gelesen sind, wurde ausgelassen.</numerusform>
            <numerusform>%n Titel, deren Tags noch nicht gelesen sind, wurden ausgelassen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WriteJournal</name>
    <message>
        <location filename="../../files/WriteJournal.cpp" line="191"/>
        <source>No write-ahead journal can be made in the library folder: %1</source>
        <translation>Im Ordner der Mediathek kann kein Schreibprotokoll angelegt werden: %1</translation>
    </message>
    <message>
        <location filename="../../files/WriteJournal.cpp" line="248"/>
        <source>The write-ahead journal cannot be written: %1</source>
        <translation>Das Schreibprotokoll kann nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>iTunesAPI</name>
    <message>
        <location filename="../../core/store/AnswerDocument.cpp" line="21"/>
        <source>The data couldn’t be read because it isn’t in the correct format.</source>
        <extracomment>Error message: a store answer is not JSON.</extracomment>
        <translation>Die Daten konnten nicht gelesen werden, da sie nicht das richtige Format haben.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="72"/>
        <source>Please choose another country in the Store preferences.</source>
        <extracomment>Error recovery suggestion for an unknown store country.</extracomment>
        <translation>Bitte wählen Sie in den Store-Einstellungen ein anderes Land.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="76"/>
        <source>The store does not know the language asked for.</source>
        <extracomment>Error message: the store refused the language that the program asked for.</extracomment>
        <translation>Der Store kennt die angefragte Sprache nicht.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="81"/>
        <source>The store answered with an error.</source>
        <extracomment>Error message: the store answered with an error that it did not explain.</extracomment>
        <translation>Der Store hat mit einem Fehler geantwortet.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="84"/>
        <source>The store answered with an error: “%1”.</source>
        <extracomment>Error message: the store answered with an error. %1 is the store&apos;s own text (English).</extracomment>
        <translation>Der Store hat mit einem Fehler geantwortet: „%1“.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="43"/>
        <source>The store is limiting requests and did not answer this one.</source>
        <extracomment>Error message: the store answers only so many requests a minute and refused this one.</extracomment>
        <translation>Der Store begrenzt gerade die Anfragen und hat diese nicht beantwortet.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="22"/>
        <source>The store did not understand the request (%1).</source>
        <extracomment>Error message: the store refused a request it could not read (HTTP 400). %1 is the status.</extracomment>
        <translation>Der Store hat die Anfrage nicht verstanden (%1).</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="25"/>
        <source>The store does not know the address asked for (%1).</source>
        <extracomment>Error message: the store has nothing at the address asked for (HTTP 404). %1 is the status.</extracomment>
        <translation>Der Store kennt die angefragte Adresse nicht (%1).</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="28"/>
        <source>The store is not available right now (%1).</source>
        <extracomment>Error message: the store is down or overloaded (HTTP 503). %1 is the status.</extracomment>
        <translation>Der Store ist gerade nicht erreichbar (%1).</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="32"/>
        <source>The store could not answer because of a fault on its side (%1).</source>
        <extracomment>Error message: the store failed to answer (HTTP 500 and the like). %1 is the status.</extracomment>
        <translation>Der Store konnte wegen eines Fehlers auf seiner Seite nicht antworten (%1).</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="35"/>
        <source>The store refused the request (%1).</source>
        <extracomment>Error message: the store refused a request (an HTTP status from 400 to 499). %1 is the status.</extracomment>
        <translation>Der Store hat die Anfrage abgelehnt (%1).</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="48"/>
        <source>Please wait a minute and try again.</source>
        <extracomment>Error recovery suggestion when the store limits requests and did not say for how long.</extracomment>
        <translation>Bitte warten Sie eine Minute und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="56"/>
        <source>Please try again at %1.</source>
        <extracomment>Error recovery suggestion when the store limits requests. %1 is the time (or date and time) from which it answers again.</extracomment>
        <translation>Bitte versuchen Sie es ab %1 erneut.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="70"/>
        <source>The store does not know the country asked for.</source>
        <extracomment>Error message: the store refused the store country that the program asked for (in the window: the one of the preferences).</extracomment>
        <translation>Der Store kennt das angefragte Land nicht.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesError.cpp" line="123"/>
        <source>%1 The store said: “%2”.</source>
        <extracomment>Error message: an HTTP error status with the store&apos;s own text. %1 is what the status means (&quot;The store is not available right now (503).&quot;), %2 the store&apos;s text (English).</extracomment>
        <translation>%1 Der Store meldete: „%2“.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesAnswerParser.cpp" line="90"/>
        <source>The store sent an empty answer.</source>
        <extracomment>Error message: a store request ended without an answer.</extracomment>
        <translation>Der Store hat eine leere Antwort gesendet.</translation>
    </message>
    <message>
        <location filename="../../core/store/iTunesAnswerParser.cpp" line="95"/>
        <source>The store&apos;s answer holds no album.</source>
        <extracomment>Error message: a lookup&apos;s answer did not hold the album that was asked for.</extracomment>
        <translation>Die Antwort des Stores enthält kein Album.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../../main.cpp" line="27"/>
        <source>Completes the tags of a music library from an online store catalogue.</source>
        <extracomment>What &quot;sorrelby --help&quot; says the program does</extracomment>
        <translation>Vervollständigt die Tags einer Musiksammlung aus dem Katalog eines Online-Stores.</translation>
    </message>
    <message>
        <location filename="../../main.cpp" line="31"/>
        <source>Audio files and folders (with their subfolders) to add.</source>
        <extracomment>The arguments &quot;sorrelby --help&quot; lists: files and folders to add to the window</extracomment>
        <translation>Hinzuzufügende Audiodateien und Ordner (mit ihren Unterordnern).</translation>
    </message>
</context>
</TS>
