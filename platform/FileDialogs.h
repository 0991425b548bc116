#pragma once

// The file dialogs of both programs: Qt's own dialog on every desktop, so that its texts are
// the program's Portuguese ones (platform/Translations.h) and its dates, sizes and types are
// written as the program writes them ("16/12/2026 23:52:07", "2,34 KiB", "documento em texto
// simples"), not in the machine's locale ("16 Dec 2026", "2.34 KiB", "plain text document").
// No dialog opens a file it lists: types and icons are told by the name alone, since closing
// any descriptor of a database drops SQLite's locks on it (platform/HeldFiles.h).

#include <QPrintDialog>
#include <QString>

class QFileDialog;
class QWidget;

namespace zz::files {

// Makes `dialog` the program's: Qt's own dialog, the dates, sizes and types in Portuguese, the
// types and icons told by name. Called before the dialog lists its folder.
void prepare(QFileDialog &dialog);

// Makes every file dialog of the application the program's, also those Qt opens itself (the
// print dialog's choice of a file, the preview's export to PDF). Called once at the start.
void prepareEveryFileDialog();

enum class Marking { One, Several };

// An existing file chosen by the user, `name` proposed in `folder` when given; with
// Marking::Several the user may mark several, and the first is returned. Empty when the dialog
// was cancelled. A file the program holds open is refused in the dialog, which stays open.
QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                     const QString &name = QString(), Marking marking = Marking::One);

// A file to write, proposed as `path`; `chosenFilter` (when given) holds the filter to start
// with and comes back with the one chosen. Empty when the dialog was cancelled. A file the
// program holds open is refused before the question to replace it.
QString saveFileName(QWidget *parent, const QString &caption, const QString &path, const QString &filter,
                     QString *chosenFilter = nullptr);

// The file proposed for a document titled `title`, without a suffix: in the installation's folder,
// as the program's other file dialogs (the working folder is wherever the program happened to be
// started), the title's slashes ("P/Categorias", "Mapa 12/2026") written as dashes: they would
// name folders.
QString proposedFile(const QString &title);

// The print dialog of both programs, every place that prints through one. Printing to a file
// proposes the printer's document name as "Guardar como" does (proposedFile), as a PDF. Printing
// to a file the program holds open is refused with the program's message before Qt looks at the
// file (its own check opens it for appending, then asks to overwrite it), whichever way the dialog
// is accepted: its button clicked, its mnemonic, Space, Enter. The dialog stays open for another
// name. The file box's completion list tells types and icons by name, as the file dialogs do.
class PrintDialog : public QPrintDialog
{
public:
    explicit PrintDialog(QPrinter *printer, QWidget *parent = nullptr);

    void accept() override;

private:
    // Refuses the output file when the program holds it, saying so; true when refused.
    bool refusesTheFile() const;
};

} // namespace zz::files
