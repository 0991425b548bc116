/*
 * Adds a union to the month and establishment form, runs the union map into the user's rows and
 * shows the report laid out from them. The base panel supplies the month, the establishment, the
 * progress gauge and the report display; this class adds the union field with its lookup and
 * check. previewMap checks the three fields, builds the request from them and the session, and
 * lays out the report only after a complete run. The checks also fill the name labels, and the
 * report takes the union's name from its label.
 */
#include "legalmaps/ui/UnionMapWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/jobs/UnionMap.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "legalmaps/ui/reports/UnionMapReport.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>

namespace zz::legalmaps {

namespace {

// Reads the first two columns of each remaining row as text, matching the code and name headings
// of the lookup. A query without rows gives an empty list.
QList<QStringList> rowsOf(QSqlQuery q)
{
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

} // namespace

UnionMapWindow::UnionMapWindow(Database &company, QWidget *owner)
    : MonthEstablishmentPanel(company, QStringLiteral("TSALF070"), QStringLiteral("Emissão Mapa do Sindicato"),
                              QStringLiteral("Mapa do Sindicato"), owner)
{
    resize(560, 240);
    // Copies the base panel's control pointers into the base part of this class's own Controls.
    // Without it m_ui.month, m_ui.establishment and m_ui.status would stay null here, and the
    // methods below use them.
    static_cast<MonthEstablishmentPanel::Controls &>(m_ui) = MonthEstablishmentPanel::controls();
    m_ui.unionCode = new NumberInput(body(), 0, 999999999);
    m_ui.unionCode->setObjectName(QStringLiteral("Edit_Sindicato"));
    m_ui.unionName = new QLabel(body());
    m_ui.unionName->setObjectName(QStringLiteral("LabelSindicato"));
    auto *unionCaption = new QLabel(QStringLiteral("Sindicato Nº : "), body());
    unionCaption->setBuddy(m_ui.unionCode);
    fieldGrid()->addWidget(unionCaption, 2, 0);
    fieldGrid()->addWidget(m_ui.unionCode, 2, 1);
    fieldGrid()->addWidget(m_ui.unionName, 2, 2);

    connect(addFieldAction(m_ui.unionCode, QStringLiteral("&Procurar"), QKeySequence(Qt::Key_Insert)),
            &QAction::triggered, this, &UnionMapWindow::lookUpUnion);
    checkOnExit(m_ui.unionCode, [this] { return checkUnion(); });
    onEnter(m_ui.unionCode, [this] { m_ui.status->setText(QStringLiteral("Tecla <Insert> Procurar")); });
}

UnionMapWindow::~UnionMapWindow() = default;

void UnionMapWindow::FormShow()
{
    // When showDefaults returns false the union fields keep their content.
    if (showDefaults()) {
        m_ui.unionCode->clear();
        m_ui.unionName->clear();
    }
}

bool UnionMapWindow::checkEstablishment()
{
    if (!establishmentTyped())
        return false;
    const QString t = m_ui.establishment->text().trimmed();
    if (t.isEmpty()) {
        Messages::error(QStringLiteral("Estabelecimento Inválido !!!"));
        refocus(m_ui.establishment);
        return false;
    }
    const QVariant name = establishmentName(m_company, t.toInt());
    // Set before the test on purpose: an invalid QVariant reads as empty text, so an unknown
    // number wipes the name of the establishment shown before.
    m_ui.establishmentName->setText(name.toString());
    if (!name.isValid()) {
        Messages::error(QStringLiteral("Estabelecimento Inexistente !!!"));
        refocus(m_ui.establishment);
        return false;
    }
    return true;
}

bool UnionMapWindow::checkUnion()
{
    // The control is kept as a QLineEdit, but the constructor created it as a NumberInput, so the
    // cast holds. It has to change if the field's type does.
    if (!static_cast<NumberInput *>(m_ui.unionCode)->check())
        return false;
    const QString t = m_ui.unionCode->text().trimmed();
    if (t.isEmpty()) {
        m_ui.unionName->clear();
        Messages::error(QStringLiteral("Código de Sindicato Invalido !!!"));
        refocus(m_ui.unionCode);
        return false;
    }
    const QVariant name = unionName(m_company, t.toInt());
    // As with the establishment, an unknown code clears the old name. That matters more here,
    // because previewMap prints this label.
    m_ui.unionName->setText(name.toString());
    if (!name.isValid()) {
        Messages::error(QStringLiteral("Código de Sindicato Inexistente !!!"));
        refocus(m_ui.unionCode);
        return false;
    }
    return true;
}

void UnionMapWindow::lookUpUnion()
{
    const QString key =
        LookupDialog::pick(this, QStringLiteral("Localizar"), {QStringLiteral("Código"), QStringLiteral("Sindicato")},
                           rowsOf(queryUnions(m_company)), 0, m_ui.unionCode->text().trimmed());
    // An empty key leaves the field alone. After a choice the check is called directly, so the
    // name label follows the new code at once.
    if (!key.isEmpty()) {
        m_ui.unionCode->setText(key);
        checkUnion();
    }
}

void UnionMapWindow::previewMap()
{
    // The request below relies on these checks: both codes are then non-empty and were found in
    // the database, so toInt does not have to deal with a missing value.
    if (!checkAll({[this] { return checkMonth(); }, [this] { return checkEstablishment(); },
                   [this] { return checkUnion(); }}))
        return;
    const Session &s = session();
    UnionMapRequest rq;
    rq.user = s.UtilActual;
    rq.year = s.AnoTrabalho;
    rq.month = m_ui.month->value();
    rq.establishment = m_ui.establishment->text().trimmed().toInt();
    rq.unionCode = m_ui.unionCode->text().trimmed().toInt();
    startRun();
    try {
        const UnionMapRun run = runUnionMap(m_company, rq, gaugeProgress());
        endRun();
        // An incomplete run gives its reason in run.problem and ends here, so no report is laid
        // out from its rows.
        if (!run.complete()) {
            Messages::error(run.problem);
            return;
        }
        const UnionReportContext c{rq.user,
                                   rq.month,
                                   rq.year,
                                   m_ui.unionName->text(),
                                   sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual),
                                   s.TextoRodape};
        showReport(UnionMapReport::layout(m_company, c));
    } catch (const Error &e) {
        // An Error from the run arrives with the run still open, one from the layout after endRun
        // was already called above. endRun therefore has to bear a second call.
        endRun();
        Messages::error(e.message());
    }
}

void registerUnionMapCommand()
{
    // The database is looked up inside the factory, when the form is opened, and not when the
    // command is registered.
    addFormCommand(QStringLiteral("MAPLEG007"),
                   [](QWidget *o) -> QDialog * { return new UnionMapWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
