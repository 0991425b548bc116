/*
 * Takes a year and a month, asks for confirmation and has employees::rebuildHistory rebuild the
 * salary history on the SALARIOS database. The button's click leads to rebuildHistory here, which
 * reads both spin boxes, and the rebuilt callback runs after a success so that the opener can
 * refresh what it shows.
 */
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

namespace zz::employees {

SalaryHistoryRebuildWindow::SalaryHistoryRebuildWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF030B"));
    auto *v = new QVBoxLayout(body());
    v->addWidget(new QLabel(QStringLiteral("Importação Histórico de Movimentos"), body()));
    auto *g = new QGridLayout;
    v->addLayout(g);
    g->addWidget(new QLabel(QStringLiteral("Ano >= ?"), body()), 0, 0);
    m_ui.year = new QSpinBox(body());
    m_ui.year->setObjectName(QStringLiteral("Edit_Ano"));
    m_ui.year->setRange(2001, 2030);
    g->addWidget(m_ui.year, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("(2001...)"), body()), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Mês ="), body()), 1, 0);
    m_ui.month = new QSpinBox(body());
    m_ui.month->setObjectName(QStringLiteral("Edit_Mes"));
    m_ui.month->setRange(1, 12);
    g->addWidget(m_ui.month, 1, 1);
    m_ui.rebuild = new QPushButton(QStringLiteral("Importar"), body());
    m_ui.rebuild->setObjectName(QStringLiteral("BotImportarHistorico"));
    m_ui.rebuild->setToolTip(QStringLiteral("Importar Histórico de Vencimentos (todos os Movimentos"));
    v->addWidget(m_ui.rebuild);
    connect(m_ui.rebuild, &QPushButton::clicked, this, &SalaryHistoryRebuildWindow::rebuildHistory);
}

void SalaryHistoryRebuildWindow::FormActivate()
{
    // Each activation puts the inputs back to today, so a year or month chosen before the window
    // was left is lost.
    const QDate today = QDate::currentDate();
    m_ui.year->setValue(today.year());
    m_ui.month->setValue(today.month());
}

void SalaryHistoryRebuildWindow::rebuildHistory()
{
    const int year = m_ui.year->value();
    // The spin box's lower limit of 2001 already meets this; the test keeps the rule should that
    // range change.
    if (year <= 2000)
        return;
    if (!Messages::confirm(employees::kMsgImportHistoricoConfirma))
        return;
    try {
        employees::rebuildHistory(*DTDATABASE().SALARIOS, year, m_ui.month->value());
    } catch (const Error &e) {
        // A failed rebuild ends here, so the rebuilt callback does not run and the window stays as
        // it was.
        Messages::error(e.message());
        return;
    }
    // The callback is optional: calling an empty std::function would throw std::bad_function_call.
    if (rebuilt)
        rebuilt();
}

} // namespace zz::employees
