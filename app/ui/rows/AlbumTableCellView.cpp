#include "AlbumTableCellView.h"

#include "RowImages.h"
#include "RowSettings.h"
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "saving/SaveComparison.h"
#include "catalogue/SearchResult.h"
#include "errors/DescriptiveError.h"
#include "pairing/SearchResultFit.h"

#include "loomwright/AsyncImageView.h"
#include "loomwright/SystemImages.h"
#include "platform/ProgressIndicator.h"
#include "platform/SystemColors.h"
#include "platform/TextField.h"

#include <QPushButton>
#include <QToolButton>

#include <algorithm>

using Loomwright::AsyncImageView;
using Loomwright::PlaceholderView;

namespace {
// Square and 17 wide, so the tick takes 17 by 17 whatever the height of the row.
const PlaceholderView::SizeConstraints TickConstraints = {PlaceholderView::SizeConstraint::widthEqualsHeight(),
                                                          PlaceholderView::SizeConstraint::fixedWidth(17)};
}

AlbumTableCellView::AlbumTableCellView(QWidget *parent)
    : AdvancedTableCellView(DeferSetup(), parent)
    , m_asyncImageView(new AsyncImageView(this))
{
    m_asyncImageView->setImageScaling(ImageView::ImageScaling::ProportionallyUpOrDown);
    // Runs here because a virtual call made while the base class is being constructed would not
    // reach this override, and because it needs m_asyncImageView to exist.
    setupView();
}

AlbumTableCellView::~AlbumTableCellView() = default;

// Deletes the old view and takes the new one without placing it: the next setup call does that.
// The early return matters, since passing the current view would otherwise delete it and then
// store it. The accessory is cleared before the delete so that the base class is not left holding
// a deleted view. With null, the getter makes a new view on its next read.
template<typename View>
void AlbumTableCellView::replaceView(QPointer<View> &member, View *view)
{
    if (view == member)
        return;
    if (member && rightAccessoryView() == member)
        setRightAccessoryView(nullptr);
    delete member;
    member = view;
}

AsyncImageView *AlbumTableCellView::asyncImageView() const
{
    return m_asyncImageView;
}

void AlbumTableCellView::setAsyncImageView(AsyncImageView *view)
{
    if (view == m_asyncImageView)
        return;
    // Has to be read before the delete, which sets the QPointer to null. Unlike the right-hand
    // controls, the cover is placed by no setup call after setupView, so a replacement must take
    // over the left side here.
    const bool shown = m_asyncImageView && leftAccessoryView() == m_asyncImageView;
    delete m_asyncImageView;
    m_asyncImageView = view;
    if (shown && view)
        setLeftAccessoryView(view, {PlaceholderView::SizeConstraint::widthEqualsHeight()});
}

// The getter is const but makes the view on demand, hence the mutable member and the const_cast
// for the parent. The view is hidden explicitly because a child widget otherwise appears together
// with its parent, even in rows that show no tick. The three getters below work the same way.
ImageView *AlbumTableCellView::secondaryImageView() const
{
    if (!m_secondaryImageView) {
        auto *view = new ImageView(const_cast<AlbumTableCellView *>(this));
        view->setImageScaling(ImageView::ImageScaling::ProportionallyDown);
        view->setImage(RowImages::colouredTick());
        view->hide();
        m_secondaryImageView = view;
    }
    return m_secondaryImageView;
}

void AlbumTableCellView::setSecondaryImageView(ImageView *view)
{
    replaceView(m_secondaryImageView, view);
}

ProgressIndicator *AlbumTableCellView::loadingIndicator() const
{
    if (!m_loadingIndicator) {
        auto *indicator = new ProgressIndicator(const_cast<AlbumTableCellView *>(this));
        indicator->setControlSize(ProgressIndicator::ControlSize::Small);
        indicator->hide();
        m_loadingIndicator = indicator;
    }
    return m_loadingIndicator;
}

void AlbumTableCellView::setLoadingIndicator(ProgressIndicator *indicator)
{
    replaceView(m_loadingIndicator, indicator);
}

QPushButton *AlbumTableCellView::button() const
{
    if (!m_button) {
        auto *button = new QPushButton(const_cast<AlbumTableCellView *>(this));
        QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setSizePolicy(policy);
        button->setAttribute(Qt::WA_MacSmallSize);
        button->hide();
        m_button = button;
    }
    return m_button;
}

void AlbumTableCellView::setButton(QPushButton *button)
{
    replaceView(m_button, button);
}

QToolButton *AlbumTableCellView::errorButton() const
{
    if (!m_errorButton) {
        auto *button = new QToolButton(const_cast<AlbumTableCellView *>(this));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(Loomwright::SystemImages::caution());
        //: Tool tip of the button that shows why an album's tracks could not be loaded.
        button->setToolTip(tr("Show Error"));
        button->hide();
        m_errorButton = button;
    }
    return m_errorButton;
}

void AlbumTableCellView::setErrorButton(QToolButton *button)
{
    replaceView(m_errorButton, button);
}

ImageView *AlbumTableCellView::imageView() const
{
    return m_asyncImageView;
}

void AlbumTableCellView::setImageView(ImageView *view)
{
    // The cast gives null for a plain ImageView, so the current cover view is deleted and the
    // setup methods skip the cover while there is none.
    setAsyncImageView(qobject_cast<AsyncImageView *>(view));
}

void AlbumTableCellView::setupView()
{
    setStyle(Style::Subtitle);
    // Changing a copy of the field's own font keeps its family and size and alters the weight
    // alone.
    QFont bold = primaryTextField()->font();
    bold.setBold(true);
    primaryTextField()->setFont(bold);
    setLeftAccessoryView(m_asyncImageView, {PlaceholderView::SizeConstraint::widthEqualsHeight()});
    AdvancedTableCellView::setupView();
}

void AlbumTableCellView::setupForAlbum(const std::shared_ptr<Album> &album, bool loading, const ErrorPtr &error, const RowSettings &settings)
{
    primaryTextField()->setText(settings.saving.useCensoredNames ? album->censoredName() : album->name());
    secondaryTextField()->setText(album->artistName());
    if (m_asyncImageView)
        m_asyncImageView->showImageFromURL(album->artwork()->optimalURL(settings.useLowResolutionArtwork));

    if (loading) {
        primaryTextField()->setTextColor(SystemColors::disabledControlText(palette()));
        setRightAccessoryView(loadingIndicator());
    } else if (error) {
        primaryTextField()->setTextColor(Qt::red);
        // In one pass, so an artist's name holding "%2" stays as it is.
        //: The second line of an album whose tracks failed to load: %1 is the artist, %2 the reason, e.g. "The network request timed out."
        secondaryTextField()->setText(tr("%1 · Failed to load tracks: %2").arg(album->artistName(), DescriptiveError(error).localizedDescription()));
        setRightAccessoryView(errorButton());
    } else {
        primaryTextField()->setTextColor(SystemColors::controlText(palette()));
        if (SaveComparison::isSaved(*album, settings.saving)) {
            // An album is saved before any of its songs has a track; only work done shows as done.
            const auto &tracks = album->tracks();
            const bool anyPaired = std::any_of(tracks.cbegin(), tracks.cend(), [](const auto &track) { return !track->associatedTracks().isEmpty(); });
            secondaryImageView()->setImage(anyPaired ? RowImages::colouredTick() : RowImages::greyTick());
            setRightAccessoryView(secondaryImageView(), TickConstraints);
        } else
            setRightAccessoryView(nullptr);
    }
}

void AlbumTableCellView::setupForSearchResult(const std::shared_ptr<SearchResult> &result, bool selectable, const RowSettings &settings)
{
    primaryTextField()->setText(settings.saving.useCensoredNames ? result->censoredName() : result->name());
    primaryTextField()->setTextColor(SystemColors::controlText(palette()));
    secondaryTextField()->setText(searchResultDetails(*result));
    if (m_asyncImageView)
        m_asyncImageView->showImageFromURL(result->artwork()->optimalURL(settings.useLowResolutionArtwork));
    if (selectable) {
        //: Button title for 'selecting a search result'
        button()->setText(tr("Select"));
    } else {
        //: Button title for a search result that is already present
        button()->setText(tr("Added"));
    }
    button()->setEnabled(selectable);
    setRightAccessoryView(button());
}

void AlbumTableCellView::showFit(const SearchResult &result, const SearchResultFit &fit, bool best)
{
    if (fit.judged == 0) {
        secondaryTextField()->setText(searchResultDetails(result));
        return;
    }
    // In one pass, so an artist's name holding "%2" stays as it is.
    if (best) {
        //: A search result's artist with its year and number of tracks (%1), then how many (%2) of the selected unsorted tracks (%3) the album fits, where no other result fits as many
        secondaryTextField()->setText(tr("%1 · best fit, %2 of %3")
                                          .arg(searchResultDetails(result), QString::number(fit.fitting), QString::number(fit.judged)));
        return;
    }
    //: A search result's artist with its year and number of tracks (%1), then how many (%2) of the selected unsorted tracks (%3) the album fits by its name, artist, track count and year, or by its songs once they are known
    secondaryTextField()->setText(tr("%1 · fits %2 of %3")
                                      .arg(searchResultDetails(result), QString::number(fit.fitting), QString::number(fit.judged)));
}

// Collects the parts in a list, so that a missing year leaves no doubled separator. The year is
// taken after conversion to local time: a release at 23:30 UTC on 31 December 2013 counts as 2014
// for a user one hour ahead of UTC.
QString AlbumTableCellView::searchResultDetails(const SearchResult &result)
{
    QStringList parts{result.artistName()};
    // The year where the user lives, as the tags get it.
    const QDate released = result.releaseDate().toLocalTime().date();
    if (released.isValid())
        parts.append(QString::number(released.year()));
    //: Number of tracks of an album in a search result's row
    parts.append(tr("%n tracks", nullptr, int(result.trackCount())));
    //: Separator between the artist, year and number of tracks of a search result
    return parts.join(tr(" · "));
}
