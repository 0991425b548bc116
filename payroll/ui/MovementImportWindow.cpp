#include "payroll/ui/MovementImportWindow.h"

#include "data/Database.h"
#include "payroll/store/ClockParametersStore.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/spreadsheet/SheetReader.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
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
    Edit_Ficheiro = new QLineEdit(body());
    Edit_Ficheiro->setObjectName(QStringLiteral("Edit_Ficheiro"));
    Edit_Ficheiro->setReadOnly(true);
    file->addWidget(Edit_Ficheiro, 1);
    BotLocalizar = new QPushButton(QStringLiteral("Loc"), body());
    BotLocalizar->setObjectName(QStringLiteral("BotLocalizar"));
    file->addWidget(BotLocalizar);
    outer->addLayout(file);

    DbGrid1 = new QTableWidget(0, 7, body());
    DbGrid1->setObjectName(QStringLiteral("DbGrid1"));
    DbGrid1->setHorizontalHeaderLabels({QStringLiteral("Estab.Nº"), QStringLiteral("Func.Nº"),
                                        QStringLiteral("Trans.Nº"), QStringLiteral("Dias Mapa Caixa"),
                                        QStringLiteral("Horas"), QStringLiteral("Dias"), QStringLiteral("Valor")});
    DbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGrid1->verticalHeader()->hide();
    outer->addWidget(DbGrid1, 2);
    Recusadas = new QPlainTextEdit(body());
    Recusadas->setObjectName(QStringLiteral("Recusadas"));
    Recusadas->setReadOnly(true);
    Recusadas->setVisible(false);
    outer->addWidget(Recusadas, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BotImportar = new QPushButton(QStringLiteral("&Importar"), body());
    BotImportar->setObjectName(QStringLiteral("BotImportar"));
    BotTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BotTerminar->setObjectName(QStringLiteral("BotTerminar"));
    buttons->addWidget(BotImportar);
    buttons->addWidget(BotTerminar);
    outer->addLayout(buttons);

    StatusPanel0 = addStatusPanel();

    connect(BotLocalizar, &QPushButton::clicked, this, &MovementImportWindow::BotLocalizarClick);
    connect(BotImportar, &QPushButton::clicked, this, &MovementImportWindow::BotImportarClick);
    connect(BotTerminar, &QPushButton::clicked, this, &MovementImportWindow::BotTerminarClick);
    resize(720, 480);
}

MovementImportWindow::~MovementImportWindow() = default;

void MovementImportWindow::FormShow()
{
    BotImportar->setEnabled(true);
    try {
        clearWorkRows(m_company, m_request.user);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reloadGrid();
}

void MovementImportWindow::setFileName(const QString &path)
{
    m_path = path;
    Edit_Ficheiro->setText(QDir::toNativeSeparators(path));
}

void MovementImportWindow::BotLocalizarClick()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Importar Movimentos"), QString(),
                                     QStringLiteral("Folhas de Cálculo (*.xlsx *.xls *.csv);;Todos (*)"));
    if (path.isEmpty()) {
        StatusPanel0->setText(QStringLiteral("Seleccione o Ficheiro por favor ..."));
        return;
    }
    setFileName(path);
}

void MovementImportWindow::BotImportarClick()
{
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile()) {
        Messages::beep();
        StatusPanel0->setText(QStringLiteral("Folha de Cálculo Inexistente ..."));
        return;
    }
    // One import per opening.
    BotImportar->setEnabled(false);
    Recusadas->clear();
    Recusadas->setVisible(false);
    StatusPanel0->setText(QStringLiteral("Detecção de Células ..."));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        const spreadsheet::Sheet sheet = spreadsheet::Sheet::read(m_path);
        m_result = importMovements(m_company, sheet, m_request);
    } catch (const Error &e) {
        StatusPanel0->clear();
        Messages::error(e.message());
        reloadGrid();
        return;
    }
    const ImportResult &r = *m_result;
    StatusPanel0->setText(QStringLiteral("Linhas lidas: %1; movimentos criados: %2; já existentes: %3; repetidas: %4")
                              .arg(r.rowsRead)
                              .arg(r.created)
                              .arg(r.leftExisting)
                              .arg(r.leftRepeated));
    if (!r.refused.isEmpty()) {
        const QStringList lines = payroll::refusedRowTexts(r.refused);
        Recusadas->setPlainText(lines.join(QLatin1Char('\n')));
        Recusadas->setVisible(true);
        Messages::error(
            QStringLiteral("%1 linha(s) não importada(s) em %2 lidas:\n").arg(r.refused.size()).arg(r.rowsRead)
            + payroll::noticeLines(lines));
    }
    reloadGrid();
}

void MovementImportWindow::BotTerminarClick() { close(); }

void MovementImportWindow::reloadGrid()
{
    QList<ImportRow> rows;
    try {
        rows = workRows(m_company, m_request.user);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    DbGrid1->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ImportRow &r = rows[i];
        const QStringList cells{QString::number(r.estabel),    QString::number(r.codigo), QString::number(r.trsnro),
                                QString::number(r.mapCxaDias), Format::plain(r.horas),    Format::plain(r.dias),
                                Format::money(r.valor)};
        for (int c = 0; c < cells.size(); ++c)
            DbGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

} // namespace zz
