#pragma once

#include "platform/report/PageModel.h"

#include <QPrintPreviewDialog>

#include <functional>

class QPrintPreviewWidget;

namespace zz::report {

// The report preview: opens maximised showing the whole first page; prints from its toolbar and
// saves the report as PDF, HTML, text or a spreadsheet ("Guardar como ...").
class PreviewDialog : public QPrintPreviewDialog
{
public:
    // The printer must outlive the dialog; its page is set from the model.
    PreviewDialog(PageModel model, QPrinter *printer, QWidget *parent = nullptr);

    QPrintPreviewWidget *previewWidget() const;
    const PageModel &model() const { return m_model; }
    // Asks for a file and writes the report there, by the chosen type.
    void saveAs();
    // Writes the report to `path` by its suffix; false (after the message) when it failed.
    bool saveTo(const QString &path);
    // Whether the report left the preview: printed (the dialog then closes accepted) or
    // saved to a file. A caller that marks documents as printed asks this.
    bool delivered() const { return m_saved || result() == QDialog::Accepted; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Prints after the program's print dialog (platform/FileDialogs.h), as the tool bar's print.
    void printThroughDialog();

    PageModel m_model;
    bool m_saved = false;
};

// Shows the preview modally; true when the report was printed or saved from it.
bool preview(PageModel model, QWidget *parent = nullptr);

// Where a form's pages go instead of the preview window when set (the tests' hook).
using PreviewSink = std::function<void(const PageModel &)>;

// Lays the report out and shows it in the preview, or hands the pages to `sink` when set;
// a failure of the layout is shown as its message.
void layoutAndPreview(const std::function<PageModel()> &layout, const PreviewSink &sink, QWidget *parent);

} // namespace zz::report
