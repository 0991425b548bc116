/*
 * Lets the user choose a spreadsheet, imports its rows as payroll movements and shows the outcome
 * in a grid, a list of refused rows and a status line. Choosing and importing are separate steps
 * joined by m_path: setFileName stores it and importSheet reads it. The grid is never filled from
 * the sheet directly; reloadGrid asks the store for the work rows of the requesting user, which
 * FormShow clears on opening. Store and reader failures arrive as Error and end in a message box,
 * with the window left open.
 */
#include "payroll/ui/MovementImportWindow.h"

#include "data/Database.h"
#include "payroll/jobs/MovementImport.h"
#include "payroll/store/ClockParametersStore.h"
#include "payroll/store/MovementImportStore.h"
#include "platform/Error.h"
#include "platform/FileDialogs.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/OffThread.h"
#include "platform/spreadsheet/SheetReader.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zz {

using namespace payroll;

MovementImportWindow::MovementImportWindow(Database &company, const ImportRequest &request, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
    , m_request(request)
{
    setObjectName(QStringLiteral("TSALF040EXCEL"));
    setWindowTitle(QStringLiteral("Importação de Movimentos de Excel"));
    auto *outer = new QVBoxLayout(body());
    auto *file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Importar Movimentos : "), body()));
    m_ui.fileName = new QLineEdit(body());
    m_ui.fileName->setObjectName(QStringLiteral("Edit_Ficheiro"));
    m_ui.fileName->setReadOnly(true);
    file->addWidget(m_ui.fileName, 1);
    m_ui.locate = new QPushButton(QStringLiteral("Loc"), body());
    m_ui.locate->setObjectName(QStringLiteral("BotLocalizar"));
    file->addWidget(m_ui.locate);
    outer->addLayout(file);

    // The seven columns must stay in the order in which reloadGrid builds its cells, since they
    // are matched by position alone.
    m_ui.movements = new QTableWidget(0, 7, body());
    m_ui.movements->setObjectName(QStringLiteral("DbGrid1"));
    m_ui.movements->setHorizontalHeaderLabels(
        {QStringLiteral("Estab.Nº"), QStringLiteral("Func.Nº"), QStringLiteral("Trans.Nº"),
         QStringLiteral("Dias Mapa Caixa"), QStringLiteral("Horas"), QStringLiteral("Dias"), QStringLiteral("Valor")});
    m_ui.movements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.movements->verticalHeader()->hide();
    outer->addWidget(m_ui.movements, 2);
    // Stays hidden until an import refuses rows, so the grid has the whole height in the usual
    // case.
    m_ui.refused = new QPlainTextEdit(body());
    m_ui.refused->setObjectName(QStringLiteral("Recusadas"));
    m_ui.refused->setReadOnly(true);
    m_ui.refused->setVisible(false);
    outer->addWidget(m_ui.refused, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.import = new QPushButton(QStringLiteral("&Importar"), body());
    m_ui.import->setObjectName(QStringLiteral("BotImportar"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BotTerminar"));
    buttons->addWidget(m_ui.import);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);

    m_ui.status = addStatusPanel();

    connect(m_ui.locate, &QPushButton::clicked, this, &MovementImportWindow::chooseFile);
    connect(m_ui.import, &QPushButton::clicked, this, &MovementImportWindow::importSheet);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &MovementImportWindow::closeWindow);
    resize(720, 480);
}

MovementImportWindow::~MovementImportWindow() = default;

// Re-enables the import button that importSheet disables, then clears the user's work rows before
// loading the grid. If clearing fails, the reload still runs and shows whatever rows remain.
void MovementImportWindow::FormShow()
{
    m_ui.import->setEnabled(true);
    try {
        clearWorkRows(m_company, m_request.user);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reloadGrid();
}

// m_path keeps the path as given, for reading; the field gets only a display form with the
// platform's separators.
void MovementImportWindow::setFileName(const QString &path)
{
    m_path = path;
    m_ui.fileName->setText(QDir::toNativeSeparators(path));
}

void MovementImportWindow::chooseFile()
{
    const QString path = files::openFileName(this, QStringLiteral("Importar Movimentos"), QString(),
                                             QStringLiteral("Folhas de Cálculo (*.xlsx *.xls *.csv);;Todos (*)"));
    // An empty path means the dialog was cancelled. A file chosen earlier stays in m_path and can
    // still be imported.
    if (path.isEmpty()) {
        m_ui.status->setText(QStringLiteral("Seleccione o Ficheiro por favor ..."));
        return;
    }
    setFileName(path);
}

void MovementImportWindow::importSheet()
{
    // Checked before the button is disabled, so a missing file or a folder does not use up the one
    // import and the user can choose again.
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile()) {
        Messages::beep();
        m_ui.status->setText(QStringLiteral("Folha de Cálculo Inexistente ..."));
        return;
    }
    // One import per opening.
    m_ui.import->setEnabled(false);
    m_ui.refused->clear();
    m_ui.refused->setVisible(false);
    showStatus(cellDetectionText(1));
    // The callback goes on a local copy, so m_request does not keep a function that captures this
    // window.
    ImportRequest request = m_request;
    request.detecting = [this](int, int column) {
        if (statusDue())
            showStatus(cellDetectionText(column));
    };
    try {
        // A workbook that hangs its reader must not freeze the window meanwhile.
        const QString path = m_path;
        // Only the reading leaves this thread, and the lambda holds its own copy of the path
        // instead of reaching into the window. importMovements stays here because its detecting
        // callback updates the status, and Qt widgets may be touched only from the GUI thread.
        const spreadsheet::Sheet sheet = runOffThread(this, [path] { return spreadsheet::Sheet::read(path); });
        m_result = importMovements(m_company, sheet, request);
    } catch (const Error &e) {
        // m_result keeps its earlier value, and the button stays disabled until the next FormShow.
        // The grid is reloaded so that it shows the work rows as the failed run left them.
        m_ui.status->clear();
        Messages::error(e.message());
        reloadGrid();
        return;
    }
    const ImportResult &r = *m_result;
    m_ui.status->setText(QStringLiteral("Linhas lidas: %1; movimentos criados: %2; já existentes: %3; repetidas: %4")
                             .arg(r.rowsRead)
                             .arg(r.created)
                             .arg(r.leftExisting)
                             .arg(r.leftRepeated));
    // With 3 rows refused out of 40 read, the message starts "3 linha(s) não importada(s) em 40
    // lidas:". The box keeps every line after the message is dismissed.
    if (!r.refused.isEmpty()) {
        const QStringList lines = payroll::refusedRowTexts(r.refused);
        m_ui.refused->setPlainText(lines.join(QLatin1Char('\n')));
        m_ui.refused->setVisible(true);
        Messages::error(
            QStringLiteral("%1 linha(s) não importada(s) em %2 lidas:\n").arg(r.refused.size()).arg(r.rowsRead)
            + payroll::noticeLines(lines));
    }
    reloadGrid();
}

void MovementImportWindow::closeWindow() { close(); }

// When workRows throws, rows stays empty and the table drops to zero rows, so no outdated
// movements remain on view.
void MovementImportWindow::reloadGrid()
{
    QList<ImportRow> rows;
    try {
        rows = workRows(m_company, m_request.user);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // The row count must be set first, because setItem needs an existing cell; the table then owns
    // each item and deletes the one it replaces.
    m_ui.movements->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ImportRow &r = rows[i];
        const QStringList cells{QString::number(r.estabel),    QString::number(r.codigo), QString::number(r.trsnro),
                                QString::number(r.mapCxaDias), Format::plain(r.horas),    Format::plain(r.dias),
                                Format::money(r.valor)};
        for (int c = 0; c < cells.size(); ++c)
            m_ui.movements->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

} // namespace zz
