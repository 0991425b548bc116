#include "employees/ui/SalaryHistoryRebuildWindow.h"

#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"
#include "employees/store/HistoryStore.h"
#include "platform/Error.h"
#include "platform/Messages.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zz {

SalaryHistoryRebuildWindow::SalaryHistoryRebuildWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF030B"));
    auto *v = new QVBoxLayout(body());
    v->addWidget(new QLabel(QStringLiteral("Importação Histórico de Movimentos"), body()));
    auto *g = new QGridLayout;
    v->addLayout(g);
    g->addWidget(new QLabel(QStringLiteral("Ano >= ?"), body()), 0, 0);
    Edit_Ano = new QSpinBox(body());
    Edit_Ano->setObjectName(QStringLiteral("Edit_Ano"));
    Edit_Ano->setRange(2001, 2030);
    g->addWidget(Edit_Ano, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("(2001...)"), body()), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Mês ="), body()), 1, 0);
    Edit_Mes = new QSpinBox(body());
    Edit_Mes->setObjectName(QStringLiteral("Edit_Mes"));
    Edit_Mes->setRange(1, 12);
    g->addWidget(Edit_Mes, 1, 1);
    BotImportarHistorico = new QPushButton(QStringLiteral("Importar"), body());
    BotImportarHistorico->setObjectName(QStringLiteral("BotImportarHistorico"));
    BotImportarHistorico->setToolTip(QStringLiteral("Importar Histórico de Vencimentos (todos os Movimentos"));
    v->addWidget(BotImportarHistorico);
    connect(BotImportarHistorico, &QPushButton::clicked, this, &SalaryHistoryRebuildWindow::BotImportarHistoricoClick);
}

void SalaryHistoryRebuildWindow::FormActivate()
{
    const QDate today = QDate::currentDate();
    Edit_Ano->setValue(today.year());
    Edit_Mes->setValue(today.month());
}

void SalaryHistoryRebuildWindow::BotImportarHistoricoClick()
{
    const int year = Edit_Ano->value();
    if (year <= 2000)
        return;
    if (!Messages::confirm(employees::kMsgImportHistoricoConfirma))
        return;
    try {
        employees::rebuildHistory(*DTDATABASE().SALARIOS, year, Edit_Mes->value());
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    if (rebuilt)
        rebuilt();
}

} // namespace zz
