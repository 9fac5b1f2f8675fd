/*
 * Fills one track row: number column, name, artist line and tick. The constructor puts the number
 * field in place, and setupForTrack() then sets style, texts, colours, column width and tick each
 * time the row is shown. The number field and the tick view are made when first asked for and held
 * in QPointers, so a deleted view reads as null and is made again. A change of background style
 * only recolours the number; the name's colour comes from the track's pairing.
 */
#include "TrackTableCellView.h"

#include "RowImages.h"
#include "RowSettings.h"
#include "catalogue/Album.h"
#include "saving/SaveComparison.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"

#include "platform/ImageView.h"
#include "platform/SystemColors.h"
#include "platform/TextField.h"

#include <algorithm>

using Loomwright::PlaceholderView;

// A base constructor cannot reach this class's override of setupView(), so it is called here, once
// the members exist.
TrackTableCellView::TrackTableCellView(QWidget *parent)
    : AdvancedTableCellView(DeferSetup(), parent)
{
    setupView();
}

TrackTableCellView::~TrackTableCellView() = default;

// The getter is const, yet the new field needs this row as its parent, hence the const_cast and
// the mutable member.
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
    if (field == m_trackNumberTextField)
        return;
    // Asked before the delete, which clears the QPointer and with it the answer.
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
        // A child widget that was never hidden appears together with its parent, so a view made by
        // a mere read is hidden first.
        view->hide();
        m_savedImageView = view;
    }
    return m_savedImageView;
}

// Takes the old view out of the row before deleting it. The new one is not placed here;
// setupForTrack() does that when the track is saved.
void TrackTableCellView::setSavedImageView(ImageView *view)
{
    if (view == m_savedImageView)
        return;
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

// The base goes first because applyTrackNumberColour() reads backgroundStyle(). The number's own
// colour is set last, after the field has taken the style.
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

void TrackTableCellView::setupTrackNumber(const Track &track, const Album *album)
{
    const bool severalDiscs = track.discCount() > 1;
    //: Disc and track number of a store track of an album with several discs, e.g. "2-5" for disc 2, track 5
    const QString pattern = tr("%1-%2");
    TextField *field = trackNumberTextField();
    field->setText(severalDiscs ? pattern.arg(track.discNumber()).arg(track.trackNumber()) : QString::number(track.trackNumber()));
    // The widest number of the album sets the column, so that every name starts at one edge.
    qint64 widestTrack = track.trackNumber();
    qint64 widestDisc = track.discNumber();
    // Without an album the track's own numbers set the width.
    if (album) {
        for (const auto &song : album->tracks()) {
            widestTrack = std::max(widestTrack, song->trackNumber());
            widestDisc = std::max(widestDisc, song->discNumber());
        }
    }
    // One "8" per digit makes the width depend on the count of digits alone: 14 gives "88", and
    // with 2 discs the widest text is "8-88". A negative number counts as 0, so one digit is left
    // at the least.
    const auto digits = [](qint64 number) { return QString(QString::number(std::max<qint64>(number, 0)).size(), QLatin1Char('8')); };
    const QString widest = severalDiscs ? pattern.arg(digits(widestDisc), digits(widestTrack)) : digits(widestTrack);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setLeftAccessoryView(field, {PlaceholderView::SizeConstraint::fixedWidth(field->fontMetrics().horizontalAdvance(widest) + 2)});
}

// The order matters: no paired track greys the name, several turn it red whatever they are called,
// and only a single one has its name compared.
static QColor nameColour(const Track &track, const SaveComparison::TrackState &state, const SaveSettings &settings,
                         const QPalette &palette)
{
    const QList<std::shared_ptr<LibraryTrack>> &associated = track.associatedTracks();
    if (associated.isEmpty())
        return SystemColors::disabledControlText(palette);
    if (associated.size() > 1)
        return Qt::red;
    // Not known yet is not a difference.
    if (!state.pairedName)
        return SystemColors::controlText(palette);
    // Always the plain name: censored names only change what is shown.
    return SaveComparison::hasName(track, *state.pairedName, settings) ? SystemColors::controlText(palette) : QColor(Qt::red);
}

void TrackTableCellView::setupForTrack(const std::shared_ptr<Track> &track, const RowSettings &rowSettings)
{
    const std::shared_ptr<Album> album = track->album();
    // A track without an album gets the one-line style, since there is no album artist to differ
    // from.
    setStyle(!album || album->hasSameArtistNameAsTracks() ? Style::Simple : Style::CompactSubtitle);
    const SaveSettings &settings = rowSettings.saving;
    primaryTextField()->setText(settings.useCensoredNames ? track->censoredName() : track->name());
    // The library state gives both the tick and the colour, without asking the library.
    const SaveComparison::TrackState state = SaveComparison::trackState(*track, settings);
    primaryTextField()->setTextColor(nameColour(*track, state, settings, palette()));
    secondaryTextField()->setText(track->artistName());
    setupTrackNumber(*track, album.get());
    savedImageView()->setImage(track->associatedTracks().isEmpty() ? RowImages::greyTick() : RowImages::colouredTick());
    // An unknown saved state counts as not saved. The else branch is needed too, because the row
    // may still carry the tick of the track it showed before.
    if (state.saved.value_or(false)) {
        setRightAccessoryView(savedImageView(), {PlaceholderView::SizeConstraint::widthEqualsHeight(),
                                                 PlaceholderView::SizeConstraint::fixedWidth(17)});
    } else {
        setRightAccessoryView(nullptr);
    }
}
