#include "app/jobprogress.h"

#include "app/mdiform1.h"
#include "platform/controls/panelstatusbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace app {

JobProgress::JobProgress(const QString& what, const QString& unit, Stop stop) : what_(what), unit_(unit)
{
    ++running_;
    MDIForm1* main = MDIForm1::instance();
    if (!main)
        return;
    modalAtStart_ = QApplication::activeModalWidget();
    oldStatus_ = main->statusBar1()->panelText(1);
    main->statusBar1()->setPanelText(
        1, what_.trimmed().endsWith(QLatin1String("...")) ? what_ : what_ + QStringLiteral(" ..."));
    main->progressBar1()->setRange(0, 0); // busy until the first count
    main->progressBar1()->show();
    if (stop == Cancellable) {
        // Beside the bar; or, when a dialog holds the input, at the foot of the dialog.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != main && modal->layout()) {
            dialog_ = modal;
            dialogSize_ = modal->size();
            cancel_ = new QPushButton(tr("Stop %1").arg(what_.trimmed().toLower()), modal);
            modal->layout()->addWidget(cancel_);
        } else {
            cancel_ = new QPushButton(tr("Cancel"), main);
            main->statusBar1()->addPermanentWidget(cancel_);
        }
        cancel_->setObjectName(QStringLiteral("cmdCancelJob"));
        cancel_->setAccessibleName(tr("Cancel %1").arg(what_));
        connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
        cancel_->show();
    }
    qApp->installEventFilter(this);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

JobProgress::~JobProgress()
{
    --running_;
    qApp->removeEventFilter(this);
    delete cancel_;
    if (dialog_) {
        dialog_->layout()->activate();
        dialog_->resize(dialogSize_); // as it was before the button came
    }
    if (MDIForm1* main = MDIForm1::instance()) {
        main->progressBar1()->hide();
        main->progressBar1()->resetFormat();
        main->statusBar1()->setPanelText(1, oldStatus_);
    }
}

void JobProgress::step(qint64 done, qint64 total)
{
    // A repaint costs more than many rows: five a second keep the window alive.
    if (done < total && sinceRepaint_.isValid() && sinceRepaint_.elapsed() < 200 && !cancelled_)
        return;
    sinceRepaint_.restart();
    if (MDIForm1* main = MDIForm1::instance()) {
        const QLocale locale;
        QProgressBar* bar = main->progressBar1();
        if (total <= 0) {
            bar->setRange(0, 0); // nothing to count: the bar only shows the job is alive
            QApplication::processEvents();
            if (cancelled_)
                throw JobCancelled{};
            return;
        }
        // The bar counts in thousandths: a count may pass what an int holds.
        bar->setRange(0, 1000);
        bar->setValue(total > 0 ? int(std::min<qint64>(done, total) * 1000 / total) : 0);
        const QString counts =
            QStringLiteral("%1 of %2 %3").arg(locale.toString(done), locale.toString(total), unit_).trimmed();
        // A status text that ends in dots ("Loading Headings ... ") is the program's own and
        // stands as it is: the counts go on the bar.
        if (what_.trimmed().endsWith(QLatin1String("...")))
            bar->setFormat(counts);
        else
            main->statusBar1()->setPanelText(1, what_ + QStringLiteral(": ") + counts);
    }
    // The Cancel button's click and the window's repaints come through; other input
    // is held back by the filter.
    QApplication::processEvents();
    if (cancelled_)
        throw JobCancelled{};
}

bool JobProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false; // the window system's events reach the widgets, which are filtered
    // A box opened while the job runs (a question, a message) is what the job waits on:
    // it answers.
    const auto* widget = static_cast<const QWidget*>(watched);
    if (const QWidget* box = QApplication::activeModalWidget();
        box && box != modalAtStart_.data() && (box == widget || box->isAncestorOf(widget)))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (cancel_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            cancelled_ = true;
        return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Close:
        // Only the Cancel button answers while the job runs.
        return !(cancel_ && watched == cancel_.data() && event->type() != QEvent::Close);
    default: return false;
    }
}

} // namespace app
