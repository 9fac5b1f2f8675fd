/*
 * Shows one track in a table row: its number on the left, its name, the artist as a subtitle where
 * the album calls for it, and a tick on the right once it is saved. The number field and the tick
 * view are made on first use and replaced through setters that delete the old one. The name's
 * colour tells how the track is paired with the library, and the number's colour follows the row's
 * background style.
 */
#include "TrackTableCellView.h"

#include "RowImages.h"
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/iTunesTrack.h"
#include "preferences/Preferences.h"

#include "platform/ImageView.h"
#include "platform/SystemColors.h"
#include "platform/TextField.h"

// A virtual call made while the base is being constructed would not reach this class's override,
// so the setup runs here.
TrackTableCellView::TrackTableCellView(QWidget *parent)
    : AdvancedTableCellView(DeferSetup(), parent)
{
    setupView();
}

TrackTableCellView::~TrackTableCellView() = default;

TextField *TrackTableCellView::trackNumberTextField() const
{
    if (!m_trackNumberTextField) {
        auto *field = new TextField(const_cast<TrackTableCellView *>(this));
        field->setElideMode(Qt::ElideRight);
        field->setTextColor(SystemColors::secondaryLabel(palette()));
        m_trackNumberTextField = field;
    }
    return m_trackNumberTextField;
}

void TrackTableCellView::setTrackNumberTextField(TextField *field)
{
    // Setting the current field again must do nothing: going on would delete it and then keep the
    // dangling pointer.
    if (field == m_trackNumberTextField)
        return;
    // Read before the deletion, while the old field can still be compared with the one on show.
    const bool shown = m_trackNumberTextField && leftAccessoryView() == m_trackNumberTextField;
    delete m_trackNumberTextField;
    m_trackNumberTextField = field;
    if (shown && field)
        setLeftAccessoryView(field);
}

ImageView *TrackTableCellView::savedImageView() const
{
    if (!m_savedImageView) {
        auto *view = new ImageView(const_cast<TrackTableCellView *>(this));
        view->setImageScaling(ImageView::ImageScaling::ProportionallyDown);
        // A tick belongs to saved tracks alone, so the new view stays out of sight until a row
        // needs it.
        view->hide();
        m_savedImageView = view;
    }
    return m_savedImageView;
}

void TrackTableCellView::setSavedImageView(ImageView *view)
{
    if (view == m_savedImageView)
        return;
    // The accessory slot is emptied first, so that the view is no longer in use there when it is
    // deleted.
    if (m_savedImageView && rightAccessoryView() == m_savedImageView)
        setRightAccessoryView(nullptr);
    delete m_savedImageView;
    m_savedImageView = view;
}

ImageView *TrackTableCellView::imageView() const
{
    return savedImageView();
}

void TrackTableCellView::setImageView(ImageView *view)
{
    setSavedImageView(view);
}

void TrackTableCellView::setupView()
{
    setLeftAccessoryView(trackNumberTextField());
    AdvancedTableCellView::setupView();
}

// The base goes first because applyTrackNumberColour() reads the style back through
// backgroundStyle().
void TrackTableCellView::setBackgroundStyle(BackgroundStyle style)
{
    AdvancedTableCellView::setBackgroundStyle(style);
    trackNumberTextField()->setBackgroundStyle(style);
    applyTrackNumberColour();
}

void TrackTableCellView::applyTrackNumberColour()
{
    switch (backgroundStyle()) {
    case BackgroundStyle::Dark:
        trackNumberTextField()->setTextColor(SystemColors::secondarySelectedControl(palette()));
        break;
    case BackgroundStyle::Light:
        trackNumberTextField()->setTextColor(SystemColors::secondaryLabel(palette()));
        break;
    // Other styles leave the number in the colour it has.
    default:
        break;
    }
}

// The checks run from the number of pairings to the name. No paired track gives the disabled
// colour, two or more give red, and exactly one is judged by its name. With "Intro" here and
// "intro" in the library, the name is red if case counts and in the normal colour if not.
static QColor nameColour(const Track &track, const Track::SavedState &state, const QPalette &palette)
{
    const QList<std::shared_ptr<iTunesTrack>> &associated = track.associatedTracks();
    if (associated.isEmpty())
        return SystemColors::disabledControlText(palette);
    if (associated.size() > 1)
        return Qt::red;
    // Not known yet is not a difference.
    if (!state.pairedName)
        return SystemColors::controlText(palette);
    // Always the plain name: censored names only change what is shown.
    const QString &libraryName = *state.pairedName;
    const Qt::CaseSensitivity sensitivity = Preferences::sharedPreferences()->caseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return libraryName.compare(track.name(), sensitivity) == 0 ? SystemColors::controlText(palette) : QColor(Qt::red);
}

void TrackTableCellView::setupForTrack(const std::shared_ptr<Track> &track)
{
    const std::shared_ptr<Album> album = track->album();
    // The artist gets a subtitle when the album has another artist name than its tracks; without
    // an album there is nothing to compare, so the row stays simple.
    setStyle(!album || album->hasSameArtistNameAsTracks() ? Style::Simple : Style::CompactSubtitle);
    primaryTextField()->setText(Preferences::sharedPreferences()->useCensoredNames() ? track->censoredName() : track->name());
    // The library state gives both the tick and the colour, without asking the library.
    const Track::SavedState state = track->savedState();
    primaryTextField()->setTextColor(nameColour(*track, state, palette()));
    secondaryTextField()->setText(track->artistName());
    trackNumberTextField()->setText(QString::number(track->trackNumber()));
    // The image is set even when the tick is not shown; the state below decides whether the view
    // is placed.
    savedImageView()->setImage(track->associatedTracks().isEmpty() ? RowImages::greyTick() : RowImages::colouredTick());
    // A saved state that is not known yet counts as not saved, so no tick appears too early.
    if (state.saved.value_or(false)) {
        setRightAccessoryView(savedImageView(), {PlaceholderView::SizeConstraint::widthEqualsHeight(),
                                                 PlaceholderView::SizeConstraint::fixedWidth(17)});
    } else {
        setRightAccessoryView(nullptr);
    }
}
