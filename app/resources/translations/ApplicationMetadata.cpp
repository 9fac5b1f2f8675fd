// Read by lupdate only, never compiled: the texts of the desktop entry
// (sorrelby.desktop) and the AppStream metadata (org.sorrelby.Sorrelby.metainfo.xml),
// which the build writes in every language from these entries (translate-metadata).
// When changing a text there, change it here too and run scripts/update-translations:
// the build fails on a text without an entry.
//: The program's name in a software centre; a name, kept as it is
QT_TRANSLATE_NOOP("ApplicationMetadata", "Sorrelby");
//: The desktop menu's generic name of the program, shown beside its name
QT_TRANSLATE_NOOP("ApplicationMetadata", "Music Tag Editor");
//: The one-line summary of the program, in the desktop menu and a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "Complete a music library’s tags from an online store catalogue");
//: The first paragraph of the program's description in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "Sorrelby looks up the albums of your music library in an online store catalogue and writes the store’s names, artists, years, track and disc numbers, genres and sort names into your tracks, with the album artwork if you want it.");
//: The second paragraph of the program's description in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "Add the tracks selected in your media application, search the store, pick the album, drag the tracks onto it, and save. For each tag you choose whether saving writes the store’s value, clears it, or leaves it alone.");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "The tracks paired with the album’s songs");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "The empty window");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "The library’s selection added: every track unsorted");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "Search results for “the lanterns”");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "The album with its tracks");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "After saving: every track ticked");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "The demo: Sorrelby on the left, the media library on the right");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "The General preferences: artwork files");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "The Store preferences: country, English texts, number of results");
//: The caption of a screenshot in a software centre
QT_TRANSLATE_NOOP("ApplicationMetadata", "The Tags preferences: what saving does to each tag");
//: A search word that finds the program in menus and software centres
QT_TRANSLATE_NOOP("ApplicationMetadata", "tags");
//: A search word that finds the program in menus and software centres
QT_TRANSLATE_NOOP("ApplicationMetadata", "music");
//: A search word that finds the program in menus and software centres
QT_TRANSLATE_NOOP("ApplicationMetadata", "album");
//: A search word that finds the program in menus and software centres
QT_TRANSLATE_NOOP("ApplicationMetadata", "artwork");
