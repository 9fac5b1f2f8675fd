// Read by lupdate only, never compiled. TrackTags::localizedName builds its
// keys at run time ("Tag: " + raw value), where lupdate cannot see them; listed
// here, an update keeps their entries instead of dropping them as obsolete.
// A new tag needs its key here and its name in sorrelby_en.ts (tst_tracktag
// fails on a tag without a name).
QT_TRANSLATE_NOOP("TrackTag", "Tag: name")
QT_TRANSLATE_NOOP("TrackTag", "Tag: artist")
QT_TRANSLATE_NOOP("TrackTag", "Tag: year")
QT_TRANSLATE_NOOP("TrackTag", "Tag: trackNumber")
QT_TRANSLATE_NOOP("TrackTag", "Tag: trackCount")
QT_TRANSLATE_NOOP("TrackTag", "Tag: discNumber")
QT_TRANSLATE_NOOP("TrackTag", "Tag: discCount")
QT_TRANSLATE_NOOP("TrackTag", "Tag: genre")
QT_TRANSLATE_NOOP("TrackTag", "Tag: album")
QT_TRANSLATE_NOOP("TrackTag", "Tag: albumArtist")
QT_TRANSLATE_NOOP("TrackTag", "Tag: sortName")
QT_TRANSLATE_NOOP("TrackTag", "Tag: sortArtist")
QT_TRANSLATE_NOOP("TrackTag", "Tag: sortAlbum")
QT_TRANSLATE_NOOP("TrackTag", "Tag: sortAlbumArtist")
QT_TRANSLATE_NOOP("TrackTag", "Tag: composer")
QT_TRANSLATE_NOOP("TrackTag", "Tag: sortComposer")
QT_TRANSLATE_NOOP("TrackTag", "Tag: comment")
