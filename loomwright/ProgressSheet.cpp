/*
 * Builds a dialog of fixed width whose controls are connected directly to the progress's signals,
 * so nobody has to push values into it afterwards. The display options decide which controls are
 * made. The button, Escape and a close request from the window system all end in a click of the
 * cancel button, which only emits cancelClicked; ProgressAlert answers by cancelling the progress
 * and later ends the sheet with done(). Changes made on a worker thread arrive queued on the
 * sheet's own thread, because each connection names the sheet or one of its widgets as receiver.
 */
#include "ProgressSheet_p.h"

#include "Extensions.h"
#include "LoomwrightStrings_p.h"

#include "platform/Progress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Loomwright {

namespace {

// The bar shows the fraction in thousandths.
constexpr int progressBarSteps = 1000;

// Plain text keeps a description containing markup characters from being drawn as rich text. The
// label has no parent until a layout of the sheet takes it in.
QLabel *makeField(const QString &objectName)
{
    auto *field = new QLabel;
    field->setObjectName(objectName);
    field->setTextFormat(Qt::PlainText);
    return field;
}

}

// Each control is first set from the progress's present state and then connected, as the signals
// report only later changes.
ProgressSheet::ProgressSheet(std::shared_ptr<Progress> progress, ProgressAlert::DisplayOptions displayOptions, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_progress(std::move(progress))
{
    setObjectName(QStringLiteral("progressSheet"));
    setWindowModality(Qt::WindowModal);
    Progress *observed = m_progress.get();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(edgeSpacing, edgeSpacing, edgeSpacing, edgeSpacing);
    // The gaps differ from row to row, so they are added one by one with addSpacing().
    layout->setSpacing(0);

    if (displayOptions.testFlag(ProgressAlert::DisplaysDescription)) {
        m_descriptionField = makeField(QStringLiteral("descriptionField"));
        m_descriptionField->setWordWrap(true);
        QFont bold = font();
        bold.setBold(true);
        m_descriptionField->setFont(bold);
        m_descriptionField->setText(m_progress->localizedDescription());
        // A new text may wrap to another number of lines, and a window of fixed size does not
        // follow its layout, so the height is worked out again.
        connect(observed, &Progress::localizedDescriptionChanged, this, [this](const QString &description) {
            m_descriptionField->setText(description);
            fitHeight();
        });
        layout->addWidget(m_descriptionField);
        layout->addSpacing(controlSpacing);
    }

    auto *barRow = new QHBoxLayout;
    barRow->setSpacing(controlSpacing);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    updateProgressBar();
    // Both signals lead to the same slot, which reads the whole state afresh, so their order does
    // not matter.
    connect(observed, &Progress::fractionCompletedChanged, this, &ProgressSheet::updateProgressBar);
    connect(observed, &Progress::indeterminateChanged, this, &ProgressSheet::updateProgressBar);
    barRow->addWidget(m_progressBar);
    if (displayOptions.testFlag(ProgressAlert::DisplaysPauseButton)) {
        m_pauseButton = new QToolButton;
        m_pauseButton->setObjectName(QStringLiteral("pauseButton"));
        m_pauseButton->setAutoRaise(true);
        m_pauseButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // A template image: drawn in the text colour of the theme.
        const QPixmap image(QStringLiteral(":/loomwright/images/PauseProgressFreestandingTemplate.png"));
        m_pauseButton->setIcon(QIcon(imageByMaskingWithColor(image, palette().color(QPalette::ButtonText))));
        m_pauseButton->setIconSize(QSize(pauseButtonWidth, pauseButtonWidth));
        // As wide as the image, as tall as the bar, whatever the button's own hint.
        m_pauseButton->setFixedWidth(pauseButtonWidth);
        m_pauseButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        m_pauseButton->setEnabled(m_progress->isPausable());
        connect(observed, &Progress::pausableChanged, m_pauseButton, &QWidget::setEnabled);
        barRow->addWidget(m_pauseButton);
    }
    // Only here do the bar and the pause button become children of the sheet, since barRow had no
    // parent widget before.
    layout->addLayout(barRow);

    if (displayOptions.testFlag(ProgressAlert::DisplaysAdditionalDescription)) {
        m_additionalDescriptionField = makeField(QStringLiteral("additionalDescriptionField"));
        // A font has either a point size or a pixel size, the other being -1, so whichever is set
        // gets scaled: 20 pixels become 16 in whole-number division, and never less than 1.
        QFont small = font();
        // The small system size against the regular one: 11 to 13.
        if (small.pointSizeF() > 0)
            small.setPointSizeF(small.pointSizeF() * 11 / 13);
        else
            small.setPixelSize(qMax(1, small.pixelSize() * 11 / 13));
        m_additionalDescriptionField->setFont(small);
        // Clipped, never widening the sheet.
        m_additionalDescriptionField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_additionalDescriptionField->setText(m_progress->localizedAdditionalDescription());
        // This label does not wrap, so unlike the description it needs no new height.
        connect(observed, &Progress::localizedAdditionalDescriptionChanged, m_additionalDescriptionField, &QLabel::setText);
        layout->addWidget(m_additionalDescriptionField); // right under the bar, no spacing
    }

    if (displayOptions.testFlag(ProgressAlert::DisplaysCancelButton)) {
        //: Button title
        m_cancelButton = new QPushButton(localizedString(QT_TRANSLATE_NOOP("Loomwright", "Cancel")));
        m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
        // Return must not cancel the work.
        m_cancelButton->setAutoDefault(false);
        // The slot uses m_cancelButton unchecked, so it is called and connected only within this
        // branch, after the button is made.
        updateCancelButton();
        connect(observed, &Progress::cancelledChanged, this, &ProgressSheet::updateCancelButton);
        connect(m_cancelButton, &QPushButton::clicked, this, &ProgressSheet::cancelClicked);
        layout->addSpacing(controlSpacing);
        layout->addWidget(m_cancelButton, 0, Qt::AlignRight);
    }

    // Comes last because the height depends on every row being in the layout.
    fitHeight();
}

ProgressSheet::~ProgressSheet() = default;

// QDialog calls this for Escape. The base version is left out on purpose, as it would close the
// dialog at once; without a cancel button, or once the button is disabled, Escape does nothing.
void ProgressSheet::reject()
{
    if (m_cancelButton && m_cancelButton->isEnabled())
        m_cancelButton->click();
}

void ProgressSheet::closeEvent(QCloseEvent *event)
{
    // Closing the window by hand is a request to cancel, never an end.
    if (event->spontaneous()) {
        // A spontaneous event comes from the window system. A close() from the program is not
        // spontaneous and goes through below.
        event->ignore();
        reject();
        return;
    }
    // Not QDialog's handling, which would reject.
    event->accept();
}

void ProgressSheet::updateProgressBar()
{
    if (m_progress->isIndeterminate()) {
        // An empty range puts QProgressBar into its busy display; the normal range set below
        // brings it back.
        m_progressBar->setRange(0, 0);
        return;
    }
    m_progressBar->setRange(0, progressBarSteps);
    // QProgressBar ignores values outside its range, so they are clamped: 0.3336 gives 334, and
    // 1.2 gives 1000 instead of leaving the old value standing.
    m_progressBar->setValue(qBound(0, qRound(m_progress->fractionCompleted() * progressBarSteps), progressBarSteps));
}

void ProgressSheet::updateCancelButton()
{
    // Whether the work can be cancelled is its own affair: the button asks while the progress is not cancelled.
    m_cancelButton->setEnabled(!m_progress->isCancelled());
}

void ProgressSheet::fitHeight()
{
    // Fixed width; the height follows the wrapped description.
    QLayout *sheetLayout = layout();
    // The wrapped description makes the layout's height depend on its width; without that field
    // the plain size hint is enough.
    const int height = sheetLayout->hasHeightForWidth() ? sheetLayout->totalHeightForWidth(sheetWidth)
                                                        : sheetLayout->totalSizeHint().height();
    setFixedSize(sheetWidth, height);
}

}
