/*
 * Lays out three captioned read-only fields and a close button, then fills the fields when the
 * form is shown. The constructor only creates the controls and keeps them in m_ui. FormShow takes
 * the user straight from the session, and the company and date from the row of the PARAMTMP
 * dataset that belongs to that user.
 */
#include "shell/ui/CompanyAndDateWindow.h"

#include "data/DataModules.h"
#include "data/Session.h"
#include "data/UnitDtEmpresas.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zz {

CompanyAndDateWindow::CompanyAndDateWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("GERF002"));
    setWindowTitle(QStringLiteral("Empresa e Data"));
    auto *grid = new QGridLayout(body());
    const auto field = [this, grid](int row, const char *caption, const char *name, int width) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), body()), row, 0);
        auto *e = new QLineEdit(body());
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setMinimumWidth(width);
        grid->addWidget(e, row, 1);
        return e;
    };
    m_ui.user = field(0, "Utilizador : ", "Edit_Util", 120);
    m_ui.company = field(1, "Empresa : ", "Edit_Empresa", 320);
    m_ui.date = field(2, "Data : ", "Edit_Data", 120);
    m_ui.close = new QPushButton(QStringLiteral("&Sair"), body());
    m_ui.close->setObjectName(QStringLiteral("BotSair"));
    grid->addWidget(m_ui.close, 3, 1, Qt::AlignRight);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, [this] { close(); });
}

void CompanyAndDateWindow::FormShow()
{
    const Session &s = session();
    m_ui.user->setText(s.UtilActual.toUpper());
    Dataset &row = DTEMPRESAS().PARAMTMP;
    // The row is matched on user and application together, so both session values must be set
    // before the form is shown. With the dataset closed or no match, company and date keep their
    // text, blank on a first show.
    if (row.isOpen() && row.locate(QStringLiteral("UTIL;APLICACAO"), {s.UtilActual, s.AplicacaoActual})) {
        m_ui.company->setText(row.value(QStringLiteral("EMPNOM")).toString());
        m_ui.date->setText(Format::date(row.value(QStringLiteral("DATA")).toDateTime().date()));
    }
}

} // namespace zz
