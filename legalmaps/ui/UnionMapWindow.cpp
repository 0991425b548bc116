#include "legalmaps/ui/UnionMapWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "legalmaps/ui/reports/UnionMapReport.h"
#include "legalmaps/jobs/UnionMap.h"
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
    Edit_Sindicato = new NumberInput(body(), 0, 999999999);
    Edit_Sindicato->setObjectName(QStringLiteral("Edit_Sindicato"));
    LabelSindicato = new QLabel(body());
    LabelSindicato->setObjectName(QStringLiteral("LabelSindicato"));
    auto *unionCaption = new QLabel(QStringLiteral("Sindicato Nº : "), body());
    unionCaption->setBuddy(Edit_Sindicato);
    fieldGrid()->addWidget(unionCaption, 2, 0);
    fieldGrid()->addWidget(Edit_Sindicato, 2, 1);
    fieldGrid()->addWidget(LabelSindicato, 2, 2);

    connect(addFieldAction(Edit_Sindicato, QStringLiteral("&Procurar"), QKeySequence(Qt::Key_Insert)),
            &QAction::triggered, this, &UnionMapWindow::ProcSindicatoClick);
    checkOnExit(Edit_Sindicato, [this] { return Edit_SindicatoExit(); });
    onEnter(Edit_Sindicato, [this] { StatusPanel0->setText(QStringLiteral("Tecla <Insert> Procurar")); });
}

UnionMapWindow::~UnionMapWindow() = default;

void UnionMapWindow::FormShow()
{
    if (showDefaults()) {
        Edit_Sindicato->clear();
        LabelSindicato->clear();
    }
}

bool UnionMapWindow::Edit_EstabelExit()
{
    if (!establishmentTyped())
        return false;
    const QString t = Edit_Estabel->text().trimmed();
    if (t.isEmpty()) {
        Messages::error(QStringLiteral("Estabelecimento Inválido !!!"));
        refocus(Edit_Estabel);
        return false;
    }
    const QVariant name = establishmentName(m_company, t.toInt());
    LabelEstabel->setText(name.toString());
    if (!name.isValid()) {
        Messages::error(QStringLiteral("Estabelecimento Inexistente !!!"));
        refocus(Edit_Estabel);
        return false;
    }
    return true;
}

bool UnionMapWindow::Edit_SindicatoExit()
{
    if (!static_cast<NumberInput *>(Edit_Sindicato)->check())
        return false;
    const QString t = Edit_Sindicato->text().trimmed();
    if (t.isEmpty()) {
        LabelSindicato->clear();
        Messages::error(QStringLiteral("Código de Sindicato Invalido !!!"));
        refocus(Edit_Sindicato);
        return false;
    }
    const QVariant name =
        unionName(m_company, t.toInt());
    LabelSindicato->setText(name.toString());
    if (!name.isValid()) {
        Messages::error(QStringLiteral("Código de Sindicato Inexistente !!!"));
        refocus(Edit_Sindicato);
        return false;
    }
    return true;
}

void UnionMapWindow::ProcSindicatoClick()
{
    const QString key = LookupDialog::pick(
        this, QStringLiteral("Localizar"), {QStringLiteral("Código"), QStringLiteral("Sindicato")},
        rowsOf(queryUnions(m_company)), 0,
        Edit_Sindicato->text().trimmed());
    if (!key.isEmpty()) {
        Edit_Sindicato->setText(key);
        Edit_SindicatoExit();
    }
}

void UnionMapWindow::BitPreviewClick()
{
    if (!checkAll({[this] { return Edit_MesExit(); }, [this] { return Edit_EstabelExit(); },
                   [this] { return Edit_SindicatoExit(); }}))
        return;
    const Session &s = session();
    UnionMapRequest rq;
    rq.user = s.UtilActual;
    rq.year = s.AnoTrabalho;
    rq.month = Edit_Mes->value();
    rq.establishment = Edit_Estabel->text().trimmed().toInt();
    rq.unionCode = Edit_Sindicato->text().trimmed().toInt();
    startRun();
    try {
        const UnionMapRun run = runUnionMap(m_company, rq, gaugeProgress());
        endRun();
        if (!run.complete()) {
            Messages::error(run.problem);
            return;
        }
        const UnionReportContext c{rq.user, rq.month, rq.year, LabelSindicato->text(),
                                   sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual), s.TextoRodape};
        showReport(UnionMapReport::layout(m_company, c));
    } catch (const Error &e) {
        endRun();
        Messages::error(e.message());
    }
}

void registerUnionMapCommand()
{
    addFormCommand(QStringLiteral("MAPLEG007"),
                   [](QWidget *o) -> QDialog * { return new UnionMapWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
