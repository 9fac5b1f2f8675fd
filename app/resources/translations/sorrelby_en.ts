<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AlbumCollection</name>
    <message>
        <location filename="../../catalogue/AlbumCollection.cpp" line="122"/>
        <source>The store sent an empty answer.</source>
        <translation>The store sent an empty answer.</translation>
    </message>
    <message>
        <location filename="../../catalogue/AlbumCollection.cpp" line="128"/>
        <source>The store’s answer holds no album.</source>
        <translation>The store’s answer holds no album.</translation>
    </message>
</context>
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
</context>
<context>
    <name>Artwork</name>
    <message>
        <location filename="../../catalogue/Artwork.cpp" line="130"/>
        <source>The covers cannot be saved to “%1”: it is not a local folder.</source>
        <extracomment>Error message: covers can only be saved into a folder on this computer. %1 is the folder&apos;s address.</extracomment>
        <translation>The covers cannot be saved to “%1”: it is not a local folder.</translation>
    </message>
    <message>
        <location filename="../../catalogue/Artwork.cpp" line="141"/>
        <source>The folder “%1” could not be created.</source>
        <extracomment>Error message: the folder for covers could not be made. %1 is its path.</extracomment>
        <translation>The folder “%1” could not be created.</translation>
    </message>
    <message>
        <location filename="../../catalogue/Artwork.cpp" line="151"/>
        <source>The cover file “%1” could not be written.</source>
        <extracomment>Error message: a cover file could not be written. %1 is its path.</extracomment>
        <translation>The cover file “%1” could not be written.</translation>
    </message>
</context>
<context>
    <name>ArtworkImage</name>
    <message>
        <location filename="../../catalogue/ArtworkImage.cpp" line="30"/>
        <source>The cover could not be read as an image.</source>
        <extracomment>Error message: the data fetched for a cover is not an image.</extracomment>
        <translation>The cover could not be read as an image.</translation>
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
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="65"/>
        <source>Search and Saving</source>
        <extracomment>Title of the group of settings about what the main window keeps and shows in the general preferences</extracomment>
        <translation>Search and Saving</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="68"/>
        <source>Keep Search Results</source>
        <extracomment>Check box in the general preferences: whether choosing a search result keeps the other results</extracomment>
        <translation>Keep Search Results</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="71"/>
        <source>Remove Saved Items</source>
        <extracomment>Check box in the general preferences: whether saved tracks leave the window after saving</extracomment>
        <translation>Remove Saved Items</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="74"/>
        <source>Keep Saved Albums</source>
        <extracomment>Check box in the general preferences, under Remove Saved Items: whether saved albums stay in the window</extracomment>
        <translation>Keep Saved Albums</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="79"/>
        <source>Use Censored Names</source>
        <extracomment>Check box in the general preferences: whether the store&apos;s censored names are shown and saved</extracomment>
        <translation>Use Censored Names</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="82"/>
        <source>Case Sensitive</source>
        <extracomment>Check box in the general preferences: whether texts are compared with letter case respected</extracomment>
        <translation>Case Sensitive</translation>
    </message>
    <message>
        <location filename="../../panes/GeneralPreferencesViewController.cpp" line="115"/>
        <source>Choose…</source>
        <extracomment>Button title in an open dialog prompting the user to choose a directory</extracomment>
        <translation>Choose…</translation>
    </message>
</context>
<context>
    <name>MainViewController</name>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="143"/>
        <source>Search Results</source>
        <extracomment>Header name for the seach results section</extracomment>
        <translation>Search Results</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="146"/>
        <source>Albums</source>
        <extracomment>Header name for the albums section</extracomment>
        <translation>Albums</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="151"/>
        <source>Unsorted Tracks</source>
        <extracomment>Header name for the unsorted tracks section</extracomment>
        <translation>Unsorted Tracks</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="367"/>
        <source>No Results</source>
        <extracomment>Message informing the user that the search didn&apos;t return any results</extracomment>
        <translation>No Results</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="376"/>
        <source>Failed to load results</source>
        <extracomment>Error message informing the user that an error occured during searching.</extracomment>
        <translation>Failed to load results</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewController.cpp" line="404"/>
        <source>Unknown Track</source>
        <extracomment>Shown for a library track whose name cannot be read, e.g. because the media application was closed or the track deleted.</extracomment>
        <translation>Unknown Track</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerErrors.cpp" line="40"/>
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="61"/>
        <source>OK</source>
        <extracomment>Button title</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerErrors.cpp" line="42"/>
        <source>Try Again</source>
        <extracomment>Button title for error alerts offering the user to try again.</extracomment>
        <translation>Try Again</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="124"/>
        <source>Saving tracks…</source>
        <extracomment>Alert message indicating that the selected tracks are currently being saved</extracomment>
        <translation>Saving tracks…</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="198"/>
        <source>Saving artworks…</source>
        <extracomment>Alert message indicating that the artworks for the selected tracks are currently being saved</extracomment>
        <translation>Saving artworks…</translation>
    </message>
    <message numerus="yes">
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="220"/>
        <source>%n artworks could not be saved.</source>
        <extracomment>Error message indicating that n artworks could not be saved.</extracomment>
        <translation>
            <numerusform>%n artwork could not be saved.</numerusform>
            <numerusform>%n artworks could not be saved.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="222"/>
        <source>Please check your privileges for the folder you set in the preferences and try again.</source>
        <extracomment>Informative text for &apos;artwork(s) could not be saved&apos; errors</extracomment>
        <translation>Please check your privileges for the folder you set in the preferences and try again.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="235"/>
        <source>There is no folder set to save artworks to.</source>
        <extracomment>Error message informing the user that there is no directory set in the preferences that can be used to save artworks to.</extracomment>
        <translation>There is no folder set to save artworks to.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="237"/>
        <source>You must select a folder to save artworks to. The folder can be changed in the preferences.</source>
        <extracomment>Informative text for the &apos;no folder to save artworks to&apos; error.</extracomment>
        <translation>You must select a folder to save artworks to. The folder can be changed in the preferences.</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="240"/>
        <source>Use Downloads Folder</source>
        <extracomment>Button title offering the user to automatically use the downloads directory instead of manually choosing a directory.</extracomment>
        <translation>Use Downloads Folder</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="242"/>
        <source>Chose Folder…</source>
        <extracomment>Button title prompting the user to choose a folder.</extracomment>
        <translation>Chose Folder…</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerSaving.cpp" line="244"/>
        <source>Cancel</source>
        <extracomment>Button title</extracomment>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="57"/>
        <source>iTunes is not running</source>
        <extracomment>Error message informing the user that iTunes is not currently running.</extracomment>
        <translation>iTunes is not running</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="59"/>
        <source>Please launch iTunes and try again.</source>
        <extracomment>Informative text for the &apos;iTunes is not running&apos; error</extracomment>
        <translation>Please launch iTunes and try again.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="239"/>
        <source>%n tracks paired.</source>
        <extracomment>Status bar text after tracks were dropped onto an album; %n is how many were paired</extracomment>
        <translation>
            <numerusform>%n track paired.</numerusform>
            <numerusform>%n tracks paired.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../mainwindow/MainViewControllerTracks.cpp" line="242"/>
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
        <location filename="../../mainwindow/MainWindow.cpp" line="32"/>
        <source>Search the store for an album</source>
        <extracomment>Placeholder of the search field of the main window</extracomment>
        <translation>Search the store for an album</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="71"/>
        <source>Add Selection</source>
        <extracomment>Action adding the tracks selected in the media application to the window</extracomment>
        <translation>Add Selection</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="75"/>
        <source>Save</source>
        <extracomment>Action writing the store&apos;s tags into the paired library tracks</extracomment>
        <translation>Save</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="78"/>
        <source>Save Artworks</source>
        <extracomment>Action saving only the covers of the selected albums as files</extracomment>
        <translation>Save Artworks</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="82"/>
        <source>Remove</source>
        <extracomment>Action removing the selected items from the window (not from the library)</extracomment>
        <translation>Remove</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="87"/>
        <source>Find</source>
        <extracomment>Action moving the keyboard focus to the search field</extracomment>
        <translation>Find</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="94"/>
        <source>Search for Selection</source>
        <extracomment>Action searching the store for the album and artist of the selected unsorted tracks</extracomment>
        <translation>Search for Selection</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="106"/>
        <source>Preferences…</source>
        <extracomment>Menu item opening the preferences window</extracomment>
        <translation>Preferences…</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="111"/>
        <source>Quit</source>
        <extracomment>Menu item quitting the program</extracomment>
        <translation>Quit</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="117"/>
        <source>&amp;File</source>
        <extracomment>Title of the File menu</extracomment>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="125"/>
        <source>&amp;Edit</source>
        <extracomment>Title of the Edit menu</extracomment>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <location filename="../../mainwindow/MainWindow.cpp" line="137"/>
        <source>Toolbar</source>
        <extracomment>Title of the main window&apos;s toolbar</extracomment>
        <translation>Toolbar</translation>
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
    <name>StorePreferencesViewController</name>
    <message>
        <location filename="../../panes/StorePreferencesViewController.cpp" line="31"/>
        <source>Use English Tags</source>
        <extracomment>Check box in the store preferences: whether the store is asked for English texts</extracomment>
        <translation>Use English Tags</translation>
    </message>
    <message>
        <location filename="../../panes/StorePreferencesViewController.cpp" line="45"/>
        <source>iTunes Store:</source>
        <extracomment>Label of the pop-up menu of store countries in the store preferences</extracomment>
        <translation>iTunes Store:</translation>
    </message>
    <message>
        <location filename="../../panes/StorePreferencesViewController.cpp" line="48"/>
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
        <location filename="../../store/iTunesAPI.cpp" line="46"/>
        <source>The data couldn’t be read because it isn’t in the correct format.</source>
        <extracomment>Error message: a store answer is not JSON.</extracomment>
        <translation>The data couldn’t be read because it isn’t in the correct format.</translation>
    </message>
</context>
</TS>
