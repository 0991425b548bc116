#pragma once

#include "platform/report/PageModel.h"

#include <QPrintPreviewDialog>

class QPrintPreviewWidget;

namespace zz::report {

// The report preview: opens maximised at page width; prints from its toolbar and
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    PageModel m_model;
};

// Shows the preview modally.
void preview(PageModel model, QWidget *parent = nullptr);

} // namespace zz::report
