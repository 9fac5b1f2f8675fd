#pragma once

#include "loomwright/AdvancedTableCellView.h"

#include <QPointer>

#include <memory>

class Album;
class Track;
struct RowSettings;

//! The row of a store track under its album: the track number on the left
//! (with the disc in front when the album has several), right-aligned in a
//! column as wide as the album's widest number,
//! the name (with the artist below it when the album's artists differ), and
//! a tick on the right while the paired library tracks carry the store's
//! values. The name's colour tells how the track is paired.
class TrackTableCellView final : public Loomwright::AdvancedTableCellView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrackTableCellView)

public:
    explicit TrackTableCellView(QWidget *parent = nullptr);
    ~TrackTableCellView() override;

    //! Made on first read; one set here replaces (and deletes) it.
    TextField *trackNumberTextField() const;
    void setTrackNumberTextField(TextField *field);
    //! Made on first read; none discards it, so the next read makes a fresh one.
    ImageView *savedImageView() const;
    void setSavedImageView(ImageView *view);

    //! The saved image view.
    ImageView *imageView() const override;
    void setImageView(ImageView *view) override;

    void setupView() override;
    void setBackgroundStyle(BackgroundStyle style) override;

    //! Shows \a track; called each time the outline shows the row.
    void setupForTrack(const std::shared_ptr<Track> &track, const RowSettings &settings);

private:
    void applyTrackNumberColour();
    void setupTrackNumber(const Track &track, const Album *album);

    mutable QPointer<TextField> m_trackNumberTextField;
    mutable QPointer<ImageView> m_savedImageView;
};
