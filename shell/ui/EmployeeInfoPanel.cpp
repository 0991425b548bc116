/*
 * Shows an employee's details as two columns, caption and value. The constructor makes one value
 * label per caption and files it in m_values under the caption text; showInfo and clear then work
 * through that hash.
 */
#include "shell/ui/EmployeeInfoPanel.h"

#include <QGridLayout>
#include <QLabel>

namespace zz {

namespace {
// Each caption is both the text on screen and the hash key, trailing spaces included, so the
// captions must differ from one another.
const char *const kCaptions[] = {
    "Categ.Profiss : ",  "Profissão : ",    "Hab.Literárias : ", "Sexo :  ",         "Deficiente ? ",
    "Dependentes ? ",    "Estado Civil : ", "Ini.Contracto : ",  "Fim Contracto : ", "Data Nascim. : ",
    "Dat.Ent.Efect. : ", "Dat.Admissão : ", "Nº de Dias : ",     "Idade : "};

} // namespace

EmployeeInfoPanel::EmployeeInfoPanel(QWidget *parent) : QGroupBox(QStringLiteral("Informação"), parent)
{
    setObjectName(QStringLiteral("PanelInformacao"));
    auto *g = new QGridLayout(this);
    int row = 0;
    for (const char *c : kCaptions) {
        const QString caption = QString::fromUtf8(c);
        g->addWidget(new QLabel(caption, this), row, 0);
        auto *v = new QLabel(this);
        g->addWidget(v, row, 1);
        m_values.insert(caption, v);
        ++row;
    }
}

void EmployeeInfoPanel::showInfo(const EmployeeInfo &i)
{
    // Same order and count as kCaptions: the fourth text, sexo, goes to the fourth caption. A new
    // entry has to be added at the same place in both.
    const QString texts[] = {i.categoria,       i.profissao,    i.habilitacoes, i.sexo,         i.deficiente,
                             i.dependentes,     i.estadoCivil,  i.iniContracto, i.fimContracto, i.dataNascimento,
                             i.entradaEfectivo, i.dataAdmissao, i.dias,         i.idade};
    int n = 0;
    for (const char *c : kCaptions)
        m_values.value(QString::fromUtf8(c))->setText(texts[n++]);
}

void EmployeeInfoPanel::clear()
{
    for (QLabel *l : std::as_const(m_values))
        l->clear();
}

} // namespace zz
