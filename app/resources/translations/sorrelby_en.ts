<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AlbumTableCellView</name>
    <message>
        <location filename="../../rows/AlbumTableCellView.cpp" line="119"/>
        <source>Show Error</source>
        <extracomment>Tool tip of the button that shows why an album&apos;s tracks could not be loaded.</extracomment>
        <translation>Show Error</translation>
    </message>
    <message>
        <location filename="../../rows/AlbumTableCellView.cpp" line="182"/>
        <source>Select</source>
        <extracomment>Button title for &apos;selecting a search result&apos;</extracomment>
        <translation>Select</translation>
    </message>
    <message>
        <location filename="../../rows/AlbumTableCellView.cpp" line="185"/>
        <source>Added</source>
        <extracomment>Button title for a search result that is already present</extracomment>
        <translation>Added</translation>
    </message>
    <message numerus="yes">
        <location filename="../../rows/AlbumTableCellView.cpp" line="199"/>
        <source>%n tracks</source>
        <extracomment>Number of tracks of an album in a search result&apos;s row</extracomment>
        <translation>
            <numerusform>%n track</numerusform>
            <numerusform>%n tracks</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../rows/AlbumTableCellView.cpp" line="201"/>
        <source> · </source>
        <extracomment>Separator between the artist, year and number of tracks of a search result</extracomment>
        <translation> · </translation>
    </message>
</context>
<context>
    <name>AppDelegate</name>
    <message>
        <location filename="../../mainwindow/AppDelegate.cpp" line="52"/>
        <source>The settings file “%1” cannot be read: %2.</source>
        <extracomment>Why the settings were not read at start. %1 is the settings file&apos;s path, %2 the system&apos;s reason (e.g. &quot;Permission denied&quot;).</extracomment>
        <translation>The settings file “%1” cannot be read: %2.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/AppDelegate.cpp" line="56"/>
        <source>The settings file “%1” is not a text in UTF-8.</source>
        <extracomment>Why the settings were not read at start. %1 is the settings file&apos;s path.</extracomment>
        <translation>The settings file “%1” is not a text in UTF-8.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/AppDelegate.cpp" line="60"/>
        <source>The settings file “%1” holds lines that are not settings.</source>
        <extracomment>Why the settings were not read at start. %1 is the settings file&apos;s path.</extracomment>
        <translation>The settings file “%1” holds lines that are not settings.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/AppDelegate.cpp" line="66"/>
        <source>It was left as it is. Sorrelby starts with its default settings, and changes made now are not kept.</source>
        <extracomment>After the reason why the settings file was not read, when it could not be moved aside.</extracomment>
        <translation>It was left as it is. Sorrelby starts with its default settings, and changes made now are not kept.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/AppDelegate.cpp" line="69"/>
        <source>It was kept unchanged as “%1”. Sorrelby starts with its default settings.</source>
        <extracomment>After the reason why the settings file was not read. %1 is the path it was moved to.</extracomment>
        <translation>It was kept unchanged as “%1”. Sorrelby starts with its default settings.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/AppDelegate.cpp" line="72"/>
        <source>Your settings could not be read.</source>
        <extracomment>Alert shown at start when the settings file could not be used.</extracomment>
        <translation>Your settings could not be read.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/AppDelegate.cpp" line="75"/>
        <source>OK</source>
        <extracomment>Button title</extracomment>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Artwork</name>
    <message>
        <location filename="../../catalogue/Artwork.cpp" line="180"/>
        <source>Untitled Album</source>
        <extracomment>The file name (without extension) of the cover of an album whose name is empty.</extracomment>
        <translation>Untitled Album</translation>
    </message>
    <message>
        <location filename="../../catalogue/Artwork.cpp" line="198"/>
        <source>The covers cannot be saved to “%1”: it is not a local folder.</source>
        <extracomment>Error message: covers can only be saved into a folder on this computer. %1 is the folder&apos;s address.</extracomment>
        <translation>The covers cannot be saved to “%1”: it is not a local folder.</translation>
    </message>
    <message>
        <location filename="../../catalogue/Artwork.cpp" line="211"/>
        <source>The folder “%1” could not be created: %2.</source>
        <extracomment>Error message: the folder for covers could not be made. %1 is its path, %2 the system&apos;s reason (e.g. &quot;Not a directory&quot;).</extracomment>
        <translation>The folder “%1” could not be created: %2.</translation>
    </message>
    <message>
        <location filename="../../catalogue/Artwork.cpp" line="221"/>
        <source>The cover file “%1” could not be written: %2.</source>
        <extracomment>Error message: a cover file could not be written. %1 is its path, %2 the system&apos;s reason (e.g. &quot;No space left on device&quot;).</extracomment>
        <translation>The cover file “%1” could not be written: %2.</translation>
    </message>
</context>
<context>
    <name>ArtworkImage</name>
    <message>
        <location filename="../../catalogue/ArtworkImage.cpp" line="33"/>
        <source>The cover could not be read as an image.</source>
        <extracomment>Error message: the data fetched for a cover is not an image.</extracomment>
        <translation>The cover could not be read as an image.</translation>
    </message>
</context>
<context>
    <name>DBusScriptingConnection</name>
    <message>
        <location filename="../../library/DBusScriptingConnection.cpp" line="208"/>
        <source>The value cannot be sent to the media library.</source>
        <extracomment>A value that the scripting interface cannot carry, refused before it is sent</extracomment>
        <translation>The value cannot be sent to the media library.</translation>
    </message>
</context>
<context>
    <name>DescriptiveError</name>
    <message>
        <location filename="../../errors/DescriptiveError.cpp" line="30"/>
        <source>The network request timed out.</source>
        <extracomment>Error message informing the user that the network request timed out.</extracomment>
        <translation>The network request timed out.</translation>
    </message>
    <message>
        <location filename="../../errors/DescriptiveError.cpp" line="34"/>
        <source>You are not connected to the internet.</source>
        <extracomment>Error message informing the user that he is not connected to the internet.</extracomment>
        <translation>You are not connected to the internet.</translation>
    </message>
    <message>
        <location filename="../../errors/DescriptiveError.cpp" line="45"/>
        <source>Please check your network connection and try again. If that does not help it may be possible that Apple&apos;s Search API service is currently offline. Please try again later.</source>
        <extracomment>Error recovery suggestion for &apos;time out&apos; error.</extracomment>
        <translation>Please check your network connection and try again. If that does not help it may be possible that Apple&apos;s Search API service is currently offline. Please try again later.</translation>
    </message>
    <message>
        <location filename="../../errors/DescriptiveError.cpp" line="51"/>
        <source>Please check your network connection and try again.</source>
        <extracomment>Error recovery suggestion for &apos;not connected to the internet&apos; error.</extracomment>
        <translation>Please check your network connection and try again.</translation>
    </message>
</context>
<context>
    <name>GeneralPreferencesViewController</name>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="22"/>
        <source>Artwork</source>
        <extracomment>Title of the group of settings about artwork files and covers in the general preferences</extracomment>
        <translation>Artwork</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="26"/>
        <source>Save Artwork</source>
        <extracomment>Check box in the general preferences: whether saving also writes the album artworks as files</extracomment>
        <translation>Save Artwork</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="34"/>
        <source>Folder:</source>
        <extracomment>Label in front of the folder into which artwork files are saved</extracomment>
        <translation>Folder:</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="39"/>
        <source>No folder chosen</source>
        <extracomment>Placeholder of the artwork folder field while no folder is set</extracomment>
        <translation>No folder chosen</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="51"/>
        <source>Overwrite Existing Files</source>
        <extracomment>Check box in the general preferences: whether an artwork file that already exists is replaced</extracomment>
        <translation>Overwrite Existing Files</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="55"/>
        <source>Clear Artworks</source>
        <extracomment>Check box in the general preferences: whether saving a track removes the artworks it has in the library</extracomment>
        <translation>Clear Artworks</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="58"/>
        <source>Use Low Resolution Artwork</source>
        <extracomment>Check box in the general preferences: whether the store&apos;s low resolution artworks are used</extracomment>
        <translation>Use Low Resolution Artwork</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="62"/>
        <source>Replace a cover file of the same name in the artwork folder; otherwise it is kept and the cover is not saved.</source>
        <extracomment>Tool tip of &quot;Overwrite Existing Files&quot; in the general preferences</extracomment>
        <translation>Replace a cover file of the same name in the artwork folder; otherwise it is kept and the cover is not saved.</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="64"/>
        <source>Saving a track deletes the covers embedded in its file. Cover files are not touched.</source>
        <extracomment>Tool tip of &quot;Clear Artworks&quot; in the general preferences</extracomment>
        <translation>Saving a track deletes the covers embedded in its file. Cover files are not touched.</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="66"/>
        <source>Show and save the store&apos;s small covers, which load faster, instead of the large ones.</source>
        <extracomment>Tool tip of &quot;Use Low Resolution Artwork&quot; in the general preferences</extracomment>
        <translation>Show and save the store&apos;s small covers, which load faster, instead of the large ones.</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="71"/>
        <source>Search and Saving</source>
        <extracomment>Title of the group of settings about what the main window keeps and shows in the general preferences</extracomment>
        <translation>Search and Saving</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="74"/>
        <source>Keep Search Results</source>
        <extracomment>Check box in the general preferences: whether choosing a search result keeps the other results</extracomment>
        <translation>Keep Search Results</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="77"/>
        <source>Remove Saved Items</source>
        <extracomment>Check box in the general preferences: whether saved tracks leave the window after saving</extracomment>
        <translation>Remove Saved Items</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="80"/>
        <source>Keep Saved Albums</source>
        <extracomment>Check box in the general preferences, under Remove Saved Items: whether saved albums stay in the window</extracomment>
        <translation>Keep Saved Albums</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="85"/>
        <source>Use Censored Names</source>
        <extracomment>Check box in the general preferences: whether the store&apos;s censored names are shown and saved</extracomment>
        <translation>Use Censored Names</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="88"/>
        <source>Case Sensitive</source>
        <extracomment>Check box in the general preferences: whether texts are compared with letter case respected</extracomment>
        <translation>Case Sensitive</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="91"/>
        <source>Choosing a search result keeps the other results in the window.</source>
        <extracomment>Tool tip of &quot;Keep Search Results&quot; in the general preferences</extracomment>
        <translation>Choosing a search result keeps the other results in the window.</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="93"/>
        <source>Tracks leave the window once their tags are saved.</source>
        <extracomment>Tool tip of &quot;Remove Saved Items&quot; in the general preferences</extracomment>
        <translation>Tracks leave the window once their tags are saved.</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="95"/>
        <source>Show and save the names with offensive words masked, where the store has such names.</source>
        <extracomment>Tool tip of &quot;Use Censored Names&quot; in the general preferences</extracomment>
        <translation>Show and save the names with offensive words masked, where the store has such names.</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="97"/>
        <source>A name that differs from the store&apos;s only in upper and lower case counts as different: it shows in red and is saved again.</source>
        <extracomment>Tool tip of &quot;Case Sensitive&quot; in the general preferences</extracomment>
        <translation>A name that differs from the store&apos;s only in upper and lower case counts as different: it shows in red and is saved again.</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="129"/>
        <source>Choose…</source>
        <extracomment>Button title in an open dialog prompting the user to choose a directory</extracomment>
        <translation>Choose…</translation>
    </message>
</context>
<context>
    <name>MainViewController</name>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="77"/>
        <source>Select tracks in the media library and choose Add Selection, then search the store for their album.</source>
        <extracomment>Shown in the empty main window: how to begin</extracomment>
        <translation>Select tracks in the media library and choose Add Selection, then search the store for their album.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="168"/>
        <source>Search Results</source>
        <extracomment>Header name for the seach results section</extracomment>
        <translation>Search Results</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="171"/>
        <source>Albums</source>
        <extracomment>Header name for the albums section</extracomment>
        <translation>Albums</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="176"/>
        <source>Unsorted Tracks</source>
        <extracomment>Header name for the unsorted tracks section</extracomment>
        <translation>Unsorted Tracks</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="399"/>
        <source>No Results</source>
        <extracomment>Message informing the user that the search didn&apos;t return any results</extracomment>
        <translation>No Results</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="439"/>
        <source>Failed to load results</source>
        <extracomment>Error message informing the user that an error occured during searching.</extracomment>
        <translation>Failed to load results</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="444"/>
        <source>%1: %2</source>
        <extracomment>The search&apos;s error row: %1 is &quot;Failed to load results&quot;, %2 the short reason, e.g. &quot;The request timed out.&quot;</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="458"/>
        <source>Unknown Track</source>
        <extracomment>Shown for a library track whose name cannot be read, e.g. because the media application was closed or the track deleted.</extracomment>
        <translation>Unknown Track</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="470"/>
        <source>%1-%2</source>
        <extracomment>Disc and track number of a library track in its row, e.g. &quot;2-05&quot; for disc 2, track 5</extracomment>
        <translation>%1-%2</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="479"/>
        <source> · </source>
        <extracomment>Separator between the details of a library track in its row (disc and track, artist, file name)</extracomment>
        <translation> · </translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerErrors.cpp" line="41"/>
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="67"/>
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="78"/>
        <source>OK</source>
        <extracomment>Button title</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerErrors.cpp" line="43"/>
        <source>Try Again</source>
        <extracomment>Button title for error alerts offering the user to try again.</extracomment>
        <translation>Try Again</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerErrors.cpp" line="136"/>
        <source>The media library is not running.</source>
        <extracomment>Tooltip and status tip of the disabled &quot;Add Selection&quot; action while the media library is not running</extracomment>
        <translation>The media library is not running.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerErrors.cpp" line="140"/>
        <source>Nothing is selected in the media library.</source>
        <extracomment>Tooltip and status tip of the disabled &quot;Add Selection&quot; action while no tracks are selected in the media library</extracomment>
        <translation>Nothing is selected in the media library.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="147"/>
        <source>Saving tracks…</source>
        <extracomment>Alert message indicating that the selected tracks are currently being saved</extracomment>
        <translation>Saving tracks…</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="209"/>
        <source>Saving artworks…</source>
        <extracomment>Alert message indicating that the artworks for the selected tracks are currently being saved</extracomment>
        <translation>Saving artworks…</translation>
    </message>
    <message numerus="yes">
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="256"/>
        <source>%n artworks could not be saved.</source>
        <extracomment>Error message indicating that n artworks could not be saved.</extracomment>
        <translation>
            <numerusform>%n artwork could not be saved.</numerusform>
            <numerusform>%n artworks could not be saved.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="252"/>
        <source>Please check your privileges for the folder you set in the preferences and try again.</source>
        <extracomment>Informative text for &apos;artwork(s) could not be saved&apos; errors</extracomment>
        <translation>Please check your privileges for the folder you set in the preferences and try again.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="248"/>
        <source>… and %n more.</source>
        <extracomment>Ends the list of reasons why covers could not be saved when it is too long to show; %n is the number left out.</extracomment>
        <translation>
            <numerusform>… and %n more.</numerusform>
            <numerusform>… and %n more.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="269"/>
        <source>There is no folder set to save artworks to.</source>
        <extracomment>Error message informing the user that there is no directory set in the preferences that can be used to save artworks to.</extracomment>
        <translation>There is no folder set to save artworks to.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="271"/>
        <source>You must select a folder to save artworks to. The folder can be changed in the preferences.</source>
        <extracomment>Informative text for the &apos;no folder to save artworks to&apos; error.</extracomment>
        <translation>You must select a folder to save artworks to. The folder can be changed in the preferences.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="274"/>
        <source>Use Downloads Folder</source>
        <extracomment>Button title offering the user to automatically use the downloads directory instead of manually choosing a directory.</extracomment>
        <translation>Use Downloads Folder</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="276"/>
        <source>Choose Folder…</source>
        <extracomment>Button title prompting the user to choose a folder.</extracomment>
        <translation>Choose Folder…</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="341"/>
        <source>Do you want to save the paired tracks before closing?</source>
        <extracomment>Question when the main window is closed while library tracks are paired with store tracks but not saved</extracomment>
        <translation>Do you want to save the paired tracks before closing?</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="343"/>
        <source>Some tracks are paired with the store&apos;s tracks but have not been saved. If you don&apos;t save them, their pairings are lost.</source>
        <extracomment>Informative text for the question whether to save the paired tracks before closing</extracomment>
        <translation>Some tracks are paired with the store&apos;s tracks but have not been saved. If you don&apos;t save them, their pairings are lost.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="278"/>
        <source>Cancel</source>
        <extracomment>Button title</extracomment>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="63"/>
        <source>iTunes is not running</source>
        <extracomment>Error message informing the user that iTunes is not currently running.</extracomment>
        <translation>iTunes is not running</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="65"/>
        <source>Please launch iTunes and try again.</source>
        <extracomment>Informative text for the &apos;iTunes is not running&apos; error</extracomment>
        <translation>Please launch iTunes and try again.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="74"/>
        <source>iTunes is not answering</source>
        <extracomment>Error message when the media application runs but did not answer in time</extracomment>
        <translation>iTunes is not answering</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="76"/>
        <source>It may be busy. Please try again in a moment.</source>
        <extracomment>Informative text for the &apos;iTunes is not answering&apos; error</extracomment>
        <translation>It may be busy. Please try again in a moment.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="266"/>
        <source>%n tracks paired.</source>
        <extracomment>Status bar text after tracks were dropped onto an album; %n is how many were paired</extracomment>
        <translation>
            <numerusform>%n track paired.</numerusform>
            <numerusform>%n tracks paired.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="269"/>
        <source>%n tracks left unsorted.</source>
        <extracomment>Status bar text after tracks were dropped onto an album; %n is how many are left unsorted</extracomment>
        <translation>
            <numerusform>%n track left unsorted.</numerusform>
            <numerusform>%n tracks left unsorted.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="37"/>
        <source>Search the store for an album</source>
        <extracomment>Placeholder of the search field of the main window</extracomment>
        <translation>Search the store for an album</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="87"/>
        <source>&amp;Add Selection</source>
        <extracomment>Action adding the tracks selected in the media application to the window</extracomment>
        <translation>&amp;Add Selection</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="91"/>
        <source>&amp;Save</source>
        <extracomment>Action writing the store&apos;s tags into the paired library tracks</extracomment>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="94"/>
        <source>Save A&amp;rtworks</source>
        <extracomment>Action saving only the covers of the selected albums as files</extracomment>
        <translation>Save A&amp;rtworks</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="98"/>
        <source>&amp;Remove</source>
        <extracomment>Action removing the selected items from the window (not from the library)</extracomment>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="104"/>
        <source>&amp;Find</source>
        <extracomment>Action moving the keyboard focus to the search field</extracomment>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="111"/>
        <source>Search for Se&amp;lection</source>
        <extracomment>Action searching the store for the album and artist of the selected unsorted tracks</extracomment>
        <translation>Search for Se&amp;lection</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="123"/>
        <source>&amp;Preferences…</source>
        <extracomment>Menu item opening the preferences window</extracomment>
        <translation>&amp;Preferences…</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="128"/>
        <source>&amp;Quit</source>
        <extracomment>Menu item quitting the program</extracomment>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="134"/>
        <source>&amp;File</source>
        <extracomment>Title of the File menu</extracomment>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="142"/>
        <source>&amp;Edit</source>
        <extracomment>Title of the Edit menu</extracomment>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="149"/>
        <source>&amp;Help</source>
        <extracomment>Title of the Help menu</extracomment>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="151"/>
        <source>&amp;About Sorrelby</source>
        <extracomment>Menu item showing the program&apos;s version, licence and libraries</extracomment>
        <translation>&amp;About Sorrelby</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="154"/>
        <source>About &amp;Qt</source>
        <extracomment>Menu item showing Qt&apos;s own about box</extracomment>
        <translation>About &amp;Qt</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="162"/>
        <source>Toolbar</source>
        <extracomment>Title of the main window&apos;s toolbar</extracomment>
        <translation>Toolbar</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="190"/>
        <source>&amp;Add Album</source>
        <extracomment>Context menu item of a search result: adds its album to the window, as its Select button does</extracomment>
        <translation>&amp;Add Album</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="213"/>
        <source>About Sorrelby</source>
        <translation>About Sorrelby</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="218"/>
        <source>Sorrelby %1</source>
        <extracomment>The About box&apos;s first line: the program&apos;s name and version</extracomment>
        <translation>Sorrelby %1</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="221"/>
        <source>Completes the tags of a music library from an online store catalogue.</source>
        <extracomment>What the program does, in the About box</extracomment>
        <translation>Completes the tags of a music library from an online store catalogue.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="223"/>
        <source>No licence has been chosen for Sorrelby yet.</source>
        <extracomment>The licence line of the About box; to change once the project has a licence (packaging/copyright)</extracomment>
        <translation>No licence has been chosen for Sorrelby yet.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="225"/>
        <source>Built with Qt %1 (running on %2) and Loomwright %3.</source>
        <extracomment>The libraries line of the About box. %1 is Qt&apos;s version the program was built with, %2 the one it runs on, %3 Loomwright&apos;s</extracomment>
        <translation>Built with Qt %1 (running on %2) and Loomwright %3.</translation>
    </message>
</context>
<context>
    <name>PreferencesWindow</name>
    <message>
        <location filename="../../panes/PreferencesWindow.cpp" line="36"/>
        <source>Preferences</source>
        <extracomment>Title of the preferences window</extracomment>
        <translation>Preferences</translation>
    </message>
    <message>
        <location filename="../../panes/PreferencesWindow.cpp" line="44"/>
        <source>General</source>
        <extracomment>Title of the preferences tab about artwork files and the main window</extracomment>
        <translation>General</translation>
    </message>
    <message>
        <location filename="../../panes/PreferencesWindow.cpp" line="46"/>
        <source>Store</source>
        <extracomment>Title of the preferences tab about the store country and searches</extracomment>
        <translation>Store</translation>
    </message>
    <message>
        <location filename="../../panes/PreferencesWindow.cpp" line="48"/>
        <source>Tags</source>
        <extracomment>Title of the preferences tab about what saving does to each tag</extracomment>
        <translation>Tags</translation>
    </message>
</context>
<context>
    <name>ScriptingConnection</name>
    <message>
        <location filename="../../library/iTunesTrack.cpp" line="88"/>
        <source>The media library has no such property.</source>
        <extracomment>A property name that the media library does not have, refused without asking it</extracomment>
        <translation>The media library has no such property.</translation>
    </message>
    <message>
        <location filename="../../library/iTunesTrack.cpp" line="119"/>
        <source>The media library refused to delete the covers.</source>
        <extracomment>Why the covers of a library track were not deleted</extracomment>
        <translation>The media library refused to delete the covers.</translation>
    </message>
</context>
<context>
    <name>StorePreferencesViewController</name>
    <message>
        <location filename="../../panes/StorePreferencesViewController.cpp" line="33"/>
        <source>Use English Tags</source>
        <extracomment>Check box in the store preferences: whether the store is asked for English texts</extracomment>
        <translation>Use English Tags</translation>
    </message>
    <message>
        <location filename="../../panes/StorePreferencesViewController.cpp" line="45"/>
        <source>The store gives from %1 to %2 results.</source>
        <extracomment>Tool tip and hint of the number of search results in the store preferences. %1 and %2 are the smallest and largest number</extracomment>
        <translation>The store gives from %1 to %2 results.</translation>
    </message>
    <message>
        <location filename="../../panes/StorePreferencesViewController.cpp" line="66"/>
        <source>iTunes Store:</source>
        <extracomment>Label of the pop-up menu of store countries in the store preferences</extracomment>
        <translation>iTunes Store:</translation>
    </message>
    <message>
        <location filename="../../panes/StorePreferencesViewController.cpp" line="69"/>
        <source>Number of Search Results:</source>
        <extracomment>Label of the field of how many albums a search asks for in the store preferences</extracomment>
        <translation>Number of Search Results:</translation>
    </message>
</context>
<context>
    <name>TagsPreferencesViewController</name>
    <message>
        <location filename="../../panes/TagsPreferencesViewController.cpp" line="23"/>
        <source>Save</source>
        <extracomment>Menu item title for a tag that is going to be saved</extracomment>
        <translation>Save</translation>
    </message>
    <message>
        <location filename="../../panes/TagsPreferencesViewController.cpp" line="26"/>
        <source>Clear</source>
        <extracomment>Menu item title for a tag that is going to be cleared</extracomment>
        <translation>Clear</translation>
    </message>
    <message>
        <location filename="../../panes/TagsPreferencesViewController.cpp" line="29"/>
        <source>Ignore</source>
        <extracomment>Menu item title for a tag that is not going to be saved</extracomment>
        <translation>Ignore</translation>
    </message>
    <message>
        <location filename="../../panes/TagsPreferencesViewController.cpp" line="44"/>
        <source>Tag</source>
        <extracomment>Header of the column of tag names in the tags preferences</extracomment>
        <translation>Tag</translation>
    </message>
    <message>
        <location filename="../../panes/TagsPreferencesViewController.cpp" line="46"/>
        <source>When Saving</source>
        <extracomment>Header of the column of what saving does to each tag in the tags preferences</extracomment>
        <translation>When Saving</translation>
    </message>
</context>
<context>
    <name>Track</name>
    <message>
        <location filename="../../catalogue/Track.cpp" line="131"/>
        <source>The album is gone.</source>
        <extracomment>Why nothing was written to a library track: its store album left the window meanwhile</extracomment>
        <translation>The album is gone.</translation>
    </message>
</context>
<context>
    <name>TrackTableCellView</name>
    <message>
        <location filename="../../rows/TrackTableCellView.cpp" line="107"/>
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
        <translation>Name</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="7"/>
        <source>Tag: artist</source>
        <translation>Artist</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="8"/>
        <source>Tag: year</source>
        <translation>Year</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="9"/>
        <source>Tag: trackNumber</source>
        <translation>Track Number</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="10"/>
        <source>Tag: trackCount</source>
        <translation>Track Count</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="11"/>
        <source>Tag: discNumber</source>
        <translation>Disc Number</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="12"/>
        <source>Tag: discCount</source>
        <translation>Disc Count</translation>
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
        <translation>Album Artist</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="16"/>
        <source>Tag: sortName</source>
        <translation>Sort Name</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="17"/>
        <source>Tag: sortArtist</source>
        <translation>Sort Artist</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="18"/>
        <source>Tag: sortAlbum</source>
        <translation>Sort Album</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="19"/>
        <source>Tag: sortAlbumArtist</source>
        <translation>Sort Album Artist</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="20"/>
        <source>Tag: composer</source>
        <translation>Composer</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="21"/>
        <source>Tag: sortComposer</source>
        <translation>Sort Composer</translation>
    </message>
    <message>
        <location filename="TrackTagKeys.cpp" line="22"/>
        <source>Tag: comment</source>
        <translation>Comment</translation>
    </message>
</context>
<context>
    <name>iTunesAPI</name>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="49"/>
        <source>The data couldn’t be read because it isn’t in the correct format.</source>
        <extracomment>Error message: a store answer is not JSON.</extracomment>
        <translation>The data couldn’t be read because it isn’t in the correct format.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="94"/>
        <source>The store does not know the country chosen in the preferences.</source>
        <extracomment>Error message: the store refused the store country of the preferences.</extracomment>
        <translation>The store does not know the country chosen in the preferences.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="96"/>
        <source>Please choose another country in the Store preferences.</source>
        <extracomment>Error recovery suggestion for an unknown store country.</extracomment>
        <translation>Please choose another country in the Store preferences.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="100"/>
        <source>The store does not know the language asked for.</source>
        <extracomment>Error message: the store refused the language that the program asked for.</extracomment>
        <translation>The store does not know the language asked for.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="105"/>
        <source>The store answered with an error.</source>
        <extracomment>Error message: the store answered with an error that it did not explain.</extracomment>
        <translation>The store answered with an error.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="108"/>
        <source>The store answered with an error: “%1”.</source>
        <extracomment>Error message: the store answered with an error. %1 is the store&apos;s own text (English).</extracomment>
        <translation>The store answered with an error: “%1”.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="220"/>
        <source>The store is limiting requests and did not answer this one.</source>
        <extracomment>Error message: the store answers only so many requests a minute and refused this one.</extracomment>
        <translation>The store is limiting requests and did not answer this one.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="225"/>
        <source>Please wait a minute and try again.</source>
        <extracomment>Error recovery suggestion when the store limits requests and did not say for how long.</extracomment>
        <translation>Please wait a minute and try again.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="233"/>
        <source>Please try again at %1.</source>
        <extracomment>Error recovery suggestion when the store limits requests. %1 is the time (or date and time) from which it answers again.</extracomment>
        <translation>Please try again at %1.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="253"/>
        <source>The store sent an empty answer.</source>
        <extracomment>Error message: a store request ended without an answer.</extracomment>
        <translation>The store sent an empty answer.</translation>
    </message>
    <message>
        <location filename="../../store/iTunesAPI.cpp" line="258"/>
        <source>The store&apos;s answer holds no album.</source>
        <extracomment>Error message: a lookup&apos;s answer did not hold the album that was asked for.</extracomment>
        <translation>The store&apos;s answer holds no album.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../../main.cpp" line="22"/>
        <source>Completes the tags of a music library from an online store catalogue.</source>
        <extracomment>What &quot;sorrelby --help&quot; says the program does</extracomment>
        <translation>Completes the tags of a music library from an online store catalogue.</translation>
    </message>
</context>
</TS>
