#pragma once

#include "loomwright/AdvancedTableCellView.h"
#include "platform/Error.h"

#include <QPointer>

#include <memory>

class Album;
namespace Loomwright {
class AsyncImageView;
}
class ProgressIndicator;
class QPushButton;
class QToolButton;
class SearchResult;
struct RowSettings;
struct SearchResultFit;

//! The row of an album or of a search result: the cover on the left, the
//! name in bold above the artist, and one control on the right: "Select" or
//! "Added" for a search result; for an album a spinner while its tracks
//! load, a warning button and the reason after the artist when loading
//! failed, or a tick once every track is saved: grey while none of its
//! songs has a track, as for a song without one.
class AlbumTableCellView final : public Loomwright::AdvancedTableCellView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlbumTableCellView)

public:
    explicit AlbumTableCellView(QWidget *parent = nullptr);
    ~AlbumTableCellView() override;

    Loomwright::AsyncImageView *asyncImageView() const;
    void setAsyncImageView(Loomwright::AsyncImageView *view);

    //! The views below are made on first read; setting none discards the
    //! current one, so the next read makes a fresh one.
    ImageView *secondaryImageView() const;
    void setSecondaryImageView(ImageView *view);
    ProgressIndicator *loadingIndicator() const;
    void setLoadingIndicator(ProgressIndicator *indicator);
    //! "Select" / "Added" of a search result.
    QPushButton *button() const;
    void setButton(QPushButton *button);
    //! Shows the album's loading error.
    QToolButton *errorButton() const;
    void setErrorButton(QToolButton *button);

    //! The async image view; setting anything else clears it.
    ImageView *imageView() const override;
    void setImageView(ImageView *view) override;

    void setupView() override;

    void setupForAlbum(const std::shared_ptr<Album> &album, bool loading, const ErrorPtr &error, const RowSettings &settings);
    void setupForSearchResult(const std::shared_ptr<SearchResult> &result, bool selectable, const RowSettings &settings);
    //! Follows the search result's artist with how many of the judged
    //! tracks it fits, saying so where it is the \a best of the results;
    //! the artist alone when no track was judged.
    void showFit(const SearchResult &result, const SearchResultFit &fit, bool best);

    //! The secondary line of a search result: artist, year and number of
    //! tracks, so albums of one name tell apart.
    static QString searchResultDetails(const SearchResult &result);

private:
    template<typename View>
    void replaceView(QPointer<View> &member, View *view);

    QPointer<Loomwright::AsyncImageView> m_asyncImageView;
    mutable QPointer<ImageView> m_secondaryImageView;
    mutable QPointer<ProgressIndicator> m_loadingIndicator;
    mutable QPointer<QPushButton> m_button;
    mutable QPointer<QToolButton> m_errorButton;
};
