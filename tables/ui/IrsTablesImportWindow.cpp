/*
 * Lets the clerk pick a Paradox file, shows its records in a read-only grid and, once confirmed,
 * loads it into the database. The choice lives in three file-level strings, so it outlasts the
 * window: selectFile() sets folder and name, showFile() sets or clears the path according to
 * whether the file exists, and importTables() gets it back through chosenPath(). File reading goes
 * through runOffThread(), while the widgets and the database load stay on the window's own thread.
 * Failures travel as Error exceptions and end in a message box.
 */
#include "tables/ui/IrsTablesImportWindow.h"

#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"
#include "platform/Error.h"
#include "platform/FileDialogs.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/HeldFiles.h"
#include "platform/Messages.h"
#include "platform/OffThread.h"
#include "platform/Paths.h"
#include "platform/paradox/ParadoxTable.h"
#include "tables/jobs/IrsImport.h"
#include "tables/store/IrsImportStore.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zz::tables {

namespace {
// The choice, kept for the program run.
QString g_folder;
QString g_name;
QString g_path; // a file that existed when chosen

QToolButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(70);
    return b;
}
} // namespace

QString IrsTablesImportWindow::defaultPath()
{
    return mapSystemPath(QStringLiteral("C:\\Velquarisen\\TabelasIrs\\IRS.Db"));
}
// The default comes back without a check that it exists. showFile() keeps this fallback from
// standing in for a chosen file that has gone.
QString IrsTablesImportWindow::chosenPath() { return g_path.isEmpty() ? defaultPath() : g_path; }
void IrsTablesImportWindow::resetChoice()
{
    // Folder and name drive the dialog and what a new window shows, the path drives the import, so
    // the three are cleared together.
    g_folder.clear();
    g_name.clear();
    g_path.clear();
}

IrsTablesImportWindow::IrsTablesImportWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("SALF013B"));
    setWindowTitle(QStringLiteral("Importação Tabelas de IRS"));
    auto *layout = new QVBoxLayout(body());

    auto *bar = new QHBoxLayout;
    m_ui.process = button(body(), "BotInserir", QStringLiteral("Processar"), QStringLiteral("Importar Taxas de IRS"));
    m_ui.close = button(body(), "BitTerminar", QStringLiteral("&Terminar"), QStringLiteral("Terminar"));
    bar->addWidget(m_ui.process);
    bar->addStretch(1);
    bar->addWidget(m_ui.close);
    layout->addLayout(bar);

    auto *choose = new QHBoxLayout;
    choose->addWidget(
        new QLabel(QStringLiteral("Seleccione a Base de Dados com as Tabelas de IRS na pasta  : "), body()));
    choose->addWidget(new QLabel(QFileInfo(defaultPath()).absolutePath() + QLatin1Char('/'), body()));
    m_ui.select = button(body(), "BotSelect", QStringLiteral("..."), QStringLiteral("Seleccione a Base de Dados"));
    choose->addWidget(m_ui.select);
    choose->addStretch(1);
    layout->addLayout(choose);
    layout->addWidget(new QLabel(QStringLiteral("Tabela de IRS seleccionada"), body()));
    m_ui.file = new QLineEdit(body());
    m_ui.file->setObjectName(QStringLiteral("Edit_BDados"));
    m_ui.file->setReadOnly(true);
    layout->addWidget(m_ui.file);

    m_ui.grid = new QTableView(body());
    m_ui.grid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new QStandardItemModel(this);
    m_ui.grid->setModel(m_model);
    layout->addWidget(m_ui.grid, 1);

    // This window shows no signature.
    if (auto *signature = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        signature->clear();
    m_status = new QLabel(statusBar());
    m_status->setObjectName(QStringLiteral("StatusPanel0"));
    statusBar()->insertWidget(0, m_status, 1);

    // Turns a member function into a slot that reports an Error in a message box. Without it the
    // exception would leave the slot and enter Qt's event loop, which does not support that.
    auto guarded = [this](void (IrsTablesImportWindow::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const Error &e) {
                Messages::error(e.message());
            }
        };
    };
    connect(m_ui.select, &QToolButton::clicked, this, guarded(&IrsTablesImportWindow::chooseFile));
    connect(m_ui.process, &QToolButton::clicked, this, guarded(&IrsTablesImportWindow::importTables));
    markWayOut(m_ui.close);
    connect(m_ui.close, &QToolButton::clicked, this, [this] { close(); });

    // An earlier choice of this program run is shown again.
    if (!g_name.isEmpty())
        showFile();
    resize(820, 520);
}

void IrsTablesImportWindow::chooseFile()
{
    // The first call starts in the default folder with IRS.Db proposed. Later calls start from the
    // folder and name of the last choice.
    const QString path = files::openFileName(
        this, windowTitle(), g_folder.isEmpty() ? QFileInfo(defaultPath()).absolutePath() : g_folder,
        QStringLiteral("Bases de Dados (*.DB *.Db *.dB *.db)"),
        g_name.isEmpty() ? QFileInfo(defaultPath()).fileName() : g_name, files::Marking::Several);
    if (path.isEmpty())
        return; // the previous choice stays
    selectFile(path);
}

void IrsTablesImportWindow::selectFile(const QString &path)
{
    // A refused file leaves the previous choice and its folder as they were.
    refuseHeldFile(path);
    const QFileInfo info(path);
    g_folder = info.absolutePath();
    g_name = info.fileName();
    showFile();
}

void IrsTablesImportWindow::showFile()
{
    // Built again from folder and name, because a new window calls this with nothing but those two
    // strings left from the earlier choice.
    const QString path = QDir(g_folder).filePath(g_name);
    m_ui.file->setText(QDir::toNativeSeparators(path));
    // Emptied before the check, so the records of the previous file do not stay under the name of
    // one that is missing.
    m_model->clear();
    if (!QFileInfo(path).isFile()) {
        // With g_path empty chosenPath() falls back to the default file. Hiding the button keeps a
        // click from importing that one while the box names another.
        m_ui.process->hide();
        g_path.clear();
        return;
    }
    // Set before the read: a file that exists but cannot be read stays the current choice.
    g_path = path;
    m_ui.process->show();
    try {
        // The path is captured by value for the other thread. The model is filled after the table
        // has come back, since it belongs to the window's thread.
        const ParadoxTable t = runOffThread(this, [path] { return ParadoxTable::read(path); });
        m_model->setHorizontalHeaderLabels(t.columns());
        for (int r = 0; r < t.rowCount(); ++r) {
            QList<QStandardItem *> items;
            for (int c = 0; c < t.columns().size(); ++c) {
                auto *item = new QStandardItem(Format::value(t.value(r, c)));
                if (Format::isNumber(t.value(r, c)))
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                items << item;
            }
            m_model->appendRow(items);
        }
    } catch (const Error &e) {
        // Shown now; "Processar" refuses the file with the same cause.
        Messages::error(e.message());
    }
}

void IrsTablesImportWindow::importTables()
{
    if (!Messages::confirm(QStringLiteral("Importação Tabela de IRS !!! Confirma ?")))
        return;
    m_status->setText(QStringLiteral("Processamento em Curso ..."));
    // Painted at once, because loadIrsFile() below runs on this thread and holds up the event
    // loop.
    m_status->repaint();
    // Empties the status text on every way out, also when the read or the load throws.
    struct Clear
    {
        QLabel *l;
        ~Clear() { l->clear(); }
    } clear{m_status};
    // Qt keeps override cursors on a stack, so this one push is matched by the one restore in the
    // destructor below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor
    {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    // The whole file is read and checked before anything is deleted.
    const QString path = chosenPath();
    const IrsFile file = runOffThread(this, [path] { return readIrsFile(path); });
    loadIrsFile(*DTDATABASE().SALSTANDARD, file);
}

void runIrsImportWindow(QWidget *owner)
{
    // The window is deleted here once exec() returns; left to its owner, closed windows would pile
    // up until the owner goes.
    auto *w = new IrsTablesImportWindow(owner);
    w->exec();
    delete w;
}

} // namespace zz::tables
