/*
 * Shows a laid-out report in Qt's print preview and takes it from there to a printer or a file.
 * The dialog keeps the page model and repaints from it whenever the preview asks, so screen and
 * paper come from the same pages. Printing closes the dialog as accepted and a successful save
 * sets a flag; delivered() combines the two. Errors are caught at the edge of each user action and
 * shown as messages.
 */
#include "platform/report/Preview.h"

#include "platform/Error.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/PlatformLog.h"
#include "platform/report/Output.h"
#include "platform/report/Print.h"

#include <QAction>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>

namespace zz::report {

namespace {

// Without pages only the full-page mode and the document name are set, and the printer keeps its
// own page layout.
void preparePrinter(QPrinter &printer, const PageModel &model)
{
    printer.setFullPage(true);
    printer.setDocName(model.title);
    if (model.pages.empty())
        return;
    const QSizeF mm = model.pages.front().size;
    const bool landscape = mm.width() > mm.height();
    // QPageSize takes the upright size and the orientation turns it: a page of 297 x 210 is passed
    // as 210 x 297 with Landscape. Passing the wide size as well would turn it twice.
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
}

} // namespace

// The base class is initialised before m_model, so the comma expression can still read `model`
// before it is moved away, and the printer already has its page when the preview receives it.
PreviewDialog::PreviewDialog(PageModel model, QPrinter *printer, QWidget *parent)
    : QPrintPreviewDialog((preparePrinter(*printer, model), printer), parent)
    , m_model(std::move(model))
{
    setWindowTitle(m_model.title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) {
        try {
            // Errors are caught inside the handler because an exception must not travel through
            // Qt's signal delivery.
            print(m_model, *p);
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    });
    // The tool bar's print goes through the program's print dialog, which refuses to print onto a
    // database the program holds.
    for (QAction *action : findChildren<QAction *>()) {
        // The action is recognised by its text, so the comparison uses Qt's own translation of
        // "Print".
        if (action->text() != QCoreApplication::translate("QPrintPreviewDialog", "Print"))
            continue;
        // The new handler is connected only once Qt's own is gone; with both in place one click
        // would start two prints.
        if (QObject::disconnect(action, SIGNAL(triggered(bool)), this, SLOT(_q_print())))
            connect(action, &QAction::triggered, this, [this] { printThroughDialog(); });
        else
            qCWarning(zzPlatform) << "preview: its print action could not be given the program's print dialog";
    }
    if (auto *bar = findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *save =
            bar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Guardar como ..."));
        save->setObjectName(QStringLiteral("saveAs"));
        connect(save, &QAction::triggered, this, [this] { saveAs(); });
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

QPrintPreviewWidget *PreviewDialog::previewWidget() const { return findChild<QPrintPreviewWidget *>(); }

void PreviewDialog::showEvent(QShowEvent *event)
{
    QPrintPreviewDialog::showEvent(event);
    // The whole first page at once: at page width a maximised window opens deep into the
    // page's blank middle and every report looks empty.
    if (QPrintPreviewWidget *w = previewWidget()) {
        w->fitInView();
        w->setCurrentPage(1);
    }
}

void PreviewDialog::printThroughDialog()
{
    files::PrintDialog dialog(printer(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    previewWidget()->print();
    // Accepting closes the preview and sets the result that delivered() reads.
    accept();
}

void PreviewDialog::saveAs()
{
    const QString pdf = QStringLiteral("PDF (*.pdf)");
    const QString html = QStringLiteral("HTML (*.html)");
    const QString text = QStringLiteral("Texto (*.txt)");
    const QString xlsx = QStringLiteral("Folha de Cálculo (*.xlsx)");
    // Starts as PDF, the type preselected in the dialog.
    QString chosen = pdf;
    const QString path = files::saveFileName(this, QStringLiteral("Guardar como"), files::proposedFile(m_model.title),
                                             QStringList{pdf, html, text, xlsx}.join(QStringLiteral(";;")), &chosen);
    // The dialog gave a name typed without a suffix the chosen type's.
    if (!path.isEmpty())
        saveTo(path);
}

bool PreviewDialog::saveTo(const QString &path)
{
    try {
        exportFile(m_model, path);
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    // Set only after the export succeeded and not cleared again, so a later failed save does not
    // undo an earlier delivery.
    m_saved = true;
    return true;
}

bool preview(PageModel model, QWidget *parent)
{
    // Declared before the dialog, so it is destroyed after it, as the dialog requires.
    QPrinter printer(QPrinter::HighResolution);
    PreviewDialog dialog(std::move(model), &printer, parent);
    dialog.exec();
    return dialog.delivered();
}

void layoutAndPreview(const std::function<PageModel()> &layout, const PreviewSink &sink, QWidget *parent)
{
    // The try block also covers the sink and the preview, so an Error leaving either of them is
    // shown in the same way.
    try {
        PageModel pages = layout();
        if (sink)
            sink(pages);
        else
            preview(std::move(pages), parent);
    } catch (const Error &err) {
        Messages::error(err.message());
    }
}

} // namespace zz::report
