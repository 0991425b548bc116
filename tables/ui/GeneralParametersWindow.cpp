/*
 * Shows and edits the payroll's general parameters on tabbed pages fed by three datasets: PARGER,
 * PARGEROBS and EMPRESAQP. The constructor builds the inputs and ties each to its column, through
 * a FieldBinder or, for the spin fields, by hand. FormShow then finds or creates the rows and sets
 * m_ready, which lets the field hooks act. Edits gather in the datasets, and FormClose checks what
 * is still unchecked, writes the tables one by one and decides whether the window may go. The
 * datasets belong to the shared DTTABELAS module, not to the window.
 */
#include "tables/ui/GeneralParametersWindow.h"

#include "data/DataModules.h"
#include "data/Session.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/FieldBinder.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"
#include "tables/core/ParGerRules.h"
#include "tables/store/ParGerRows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zz::tables {

namespace {

const QStringList kFonts{QStringLiteral("Arial"),
                         QStringLiteral("Arial Black"),
                         QStringLiteral("Arial Narrow"),
                         QStringLiteral("Courier"),
                         QStringLiteral("Courier New"),
                         QStringLiteral("Modern"),
                         QStringLiteral("MS Sans Serif"),
                         QStringLiteral("System"),
                         QStringLiteral("Tahoma"),
                         QStringLiteral("Times New Roman"),
                         QStringLiteral("BookMan Old Style"),
                         QStringLiteral("Brush Script MT Italic")};
const QStringList kColours{
    QStringLiteral("Amarelo"),     QStringLiteral("Vermelho"),    QStringLiteral("Azul"),
    QStringLiteral("Bordeaux"),    QStringLiteral("Azul Escuro"), QStringLiteral("Verde Limão"),
    QStringLiteral("Verde"),       QStringLiteral("Teal"),        QStringLiteral("Cinza Escuro"),
    QStringLiteral("Cinza Claro"), QStringLiteral("Laranja"),     QStringLiteral("Verde Azeitona"),
    QStringLiteral("Castanho"),    QStringLiteral("Fuchsia"),     QStringLiteral("Preto"),
    QStringLiteral("Branco")};
// The list drives three steps: the exit checks set in buildPages, the values remembered in setUp
// and the check on closing. A field added here must be a line edit and needs its own branch in
// checkField, whose last line takes whatever was not named before.
const QStringList kChecked{QStringLiteral("MODRECIBO"), QStringLiteral("CONTAB"), QStringLiteral("REL_CLIENTE")};

// Pads to two digits, 3 to "03" and 12 to "12", for the columns whose names carry a padded number.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

// Only widgets and bindings are made here. Rights and rows wait for FormShow, so building the
// window does not read the parameters.
GeneralParametersWindow::GeneralParametersWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("SALF000"));
    setWindowTitle(QStringLiteral("Parametrização de Base"));
    m_ui.statusPanel = addStatusPanel();
    buildPages();
    resize(820, 620);
}

GeneralParametersWindow::~GeneralParametersWindow() = default;

// The thirteen columns that hold a transaction number. buildPages gives each of them a look-up but
// names them itself, so a new one has to be entered in both places.
const QStringList &GeneralParametersWindow::transactionFields()
{
    static const QStringList fields{
        QStringLiteral("VENCBASE"),       QStringLiteral("VENCBASELIB"),       QStringLiteral("ESTAGIO"),
        QStringLiteral("VENCESTRG"),      QStringLiteral("SUBALIM"),           QStringLiteral("SUBFERIAS"),
        QStringLiteral("SUBNATAL"),       QStringLiteral("TRSBANCOHORAS_DEB"), QStringLiteral("TRSBANCOHORAS_CRE"),
        QStringLiteral("T_ESP_SUBSALIM"), QStringLiteral("T_PREM_PROD"),       QStringLiteral("T_PREM_PRODQUALID"),
        QStringLiteral("T_ATRASOS")};
    return fields;
}

// Gives null when the column's input is not a line edit, for instance a combo box or a spin field.
QLineEdit *GeneralParametersWindow::edit(const QString &field) const
{
    return qobject_cast<QLineEdit *>(control(field));
}
// The spin fields are stored under capital names, so raising the argument lets a caller use any
// case. An unknown name gives null.
QSpinBox *GeneralParametersWindow::spin(const QString &field) const { return m_spins.value(field.toUpper()); }

// Small helpers come first, then one block for each page. Each helper makes an input, ties it to
// its column and enters it in m_controls under the column name, where the close check and the
// transaction look-up find it later.
void GeneralParametersWindow::buildPages()
{
    auto *layout = new QVBoxLayout(body());
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    m_ui.close = new QToolButton(body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    m_ui.close->setText(QStringLiteral("&Terminar"));
    // Without focus of its own the button does not make the current field lose it, so a click here
    // runs no exit check; refusedOnClose makes up for that.
    m_ui.close->setFocusPolicy(Qt::NoFocus);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QToolButton::clicked, this, [this] { close(); });
    bar->addWidget(m_ui.close);
    layout->addLayout(bar);
    m_ui.pages = new QTabWidget(body());
    m_ui.pages->setObjectName(QStringLiteral("Notebook"));
    layout->addWidget(m_ui.pages, 1);

    TDTTABELAS &tab = DTTABELAS();
    // One binder for each dataset, owned by the window. FormClose pairs the same binders with the
    // same datasets when it writes.
    m_parger = new FieldBinder(tab.PARGER, this);
    m_obs = new FieldBinder(tab.PARGEROBS, this);
    m_qp = new FieldBinder(tab.EMPRESAQP, this);

    auto page = [this](const QString &title) {
        auto *w = new QWidget;
        // The tab and its entry in m_pages are added together, so a page has the same index in
        // both. refocus and refusedOnClose rely on this to turn a page into a tab number.
        m_ui.pages->addTab(w, title);
        m_pages << w;
        return w;
    };
    // An input of a column, bound to its dataset's binder.
    auto bound = [this](QLineEdit *e, FieldBinder *binder, const QString &field) {
        e->setObjectName(QStringLiteral("Edit_") + field);
        binder->bind(e, field);
        // The key is the column name without its table, so a name used in two of the three tables
        // would leave only the later input in the map.
        m_controls.insert(field, e);
        return e;
    };
    auto text = [bound](QWidget *parent, FieldBinder *binder, const QString &field, int length) {
        auto *e = new QLineEdit(parent);
        // A length of 0 or less sets no limit on the input.
        if (length > 0)
            e->setMaxLength(length);
        return bound(e, binder, field);
    };
    // A whole number of a smallint or an int column.
    auto number = [bound](QWidget *parent, FieldBinder *binder, const QString &field, bool wide) {
        // The range starts at 0, so negative numbers are outside it, and ends at the largest value
        // the column can hold: 32767, or 2147483647 when wide is set.
        QLineEdit *e = bound(new NumberInput(parent, 0, wide ? 2147483647 : 32767), binder, field);
        e->setMaximumWidth(90);
        return e;
    };
    // An amount or measure typed with a comma or a point.
    auto amount = [bound](QWidget *parent, FieldBinder *binder, const QString &field) {
        QLineEdit *e = bound(new NumberInput(parent, -999999999999.0, 999999999999.0, 4), binder, field);
        e->setMaximumWidth(120);
        return e;
    };
    auto date = [bound](QWidget *parent, FieldBinder *binder, const QString &field) {
        QLineEdit *e = bound(new DateInput(parent), binder, field);
        e->setMaximumWidth(100);
        return e;
    };
    // A transaction number with its "&Procurar" (Insert).
    auto transaction = [&](QWidget *parent, const QString &field) {
        // Three columns are wide. VENCBASELIB is compared whole, so VENCBASE stays narrow, while
        // the prefix takes in both TRSBANCOHORAS_DEB and TRSBANCOHORAS_CRE.
        const bool wide = field == QLatin1String("VENCBASELIB") || field.startsWith(QLatin1String("TRSBANCOHORAS"));
        QLineEdit *e = number(parent, m_parger, field, wide);
        auto *find = new QAction(QStringLiteral("&Procurar"), e);
        find->setObjectName(QStringLiteral("Procurar_") + field);
        find->setShortcut(QKeySequence(Qt::Key_Insert));
        // Every transaction field has its own action on the Insert key. Limiting the shortcut to
        // the focused widget keeps them from competing with each other.
        find->setShortcutContext(Qt::WidgetShortcut);
        e->addAction(find);
        e->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(find, &QAction::triggered, this, [this, e] { pickTransaction(e); });
        return e;
    };
    // A spin field that shows an empty column as empty and writes nothing until set.
    auto spinField = [this](QWidget *parent, const QString &field, int high) {
        auto *s = new FieldSpin(parent, 1, high);
        s->setObjectName(QStringLiteral("Spin_") + field);
        s->setMaximumWidth(70);
        markBound(s, DTTABELAS().PARGER, field);
        // Entered in two maps: m_spins for refreshSpins, which fills the spin fields, and
        // m_controls for the look-up by column that all inputs share.
        m_spins.insert(field, s);
        m_controls.insert(field, s);
        // refreshSpins also changes the value, and without the m_showingSpins test merely showing
        // a row would put the dataset in edit and write back what it had just read. The m_ready
        // test keeps the slot quiet while there is no row set up to write to.
        connect(s, &QSpinBox::valueChanged, this, [this, field](int v) {
            if (m_showingSpins || !m_ready)
                return;
            Dataset &ds = DTTABELAS().PARGER;
            if (ds.state() == Dataset::State::Browse)
                ds.edit();
            if (v < 1)
                return; // the blank of an empty column
            ds.setValue(field, v);
        });
        return s;
    };
    auto group = [](QWidget *parent, const QString &title) {
        auto *g = new QGroupBox(title, parent);
        return g;
    };

    // --- Documentos ---------------------------------------------------------------
    {
        QWidget *p = page(QStringLiteral("Documentos"));
        auto *grid = new QGridLayout(p);
        QGroupBox *recibo = group(p, QStringLiteral("Recibos"));
        auto *rf = new QFormLayout(recibo);
        auto *modo = new QHBoxLayout;
        // The field takes one character, and checkModRecibo judges it when it is left or when the
        // window closes.
        QLineEdit *mod = text(recibo, m_parger, QStringLiteral("MODRECIBO"), 1);
        mod->setMaximumWidth(30);
        modo->addWidget(mod);
        modo->addWidget(
            new QLabel(QStringLiteral("(1) - Modo Retrato   (2) - Modo Paisagem   (3) - Papel Contínuo"), recibo));
        modo->addStretch(1);
        rf->addRow(QStringLiteral("Modelo : "), modo);
        rf->addRow(new QLabel(QStringLiteral("Descrição das Vias"), recibo));
        // Gives the columns RECIBOVIA1 to RECIBOVIA5, one for each copy of the receipt.
        for (int i = 1; i <= 5; ++i)
            rf->addRow(QStringLiteral("%1ª Via : ").arg(i),
                       text(recibo, m_parger, QStringLiteral("RECIBOVIA%1").arg(i), 15));
        grid->addWidget(recibo, 0, 0);

        QGroupBox *seguro = group(p, QStringLiteral("Mapa Seguro"));
        auto *sf = new QFormLayout(seguro);
        // The five copies of the insurance map are kept in the columns TRFBANCVIA1 to TRFBANCVIA5.
        for (int i = 1; i <= 5; ++i)
            sf->addRow(QStringLiteral("%1ª Via : ").arg(i),
                       text(seguro, m_parger, QStringLiteral("TRFBANCVIA%1").arg(i), 15));
        grid->addWidget(seguro, 0, 1);

        QGroupBox *cheques = group(p, QStringLiteral("Cheques"));
        auto *cf = new QFormLayout(cheques);
        // The cheques window types the same two margins.
        const auto margin = [&](const QString &field) {
            QLineEdit *e = bound(new MarginInput(cheques), m_parger, field);
            e->setMaximumWidth(90);
            return e;
        };
        cf->addRow(QStringLiteral("Margem Esquerda : "), margin(QStringLiteral("LEFTMARG")));
        cf->addRow(QStringLiteral("Margem de Topo : "), margin(QStringLiteral("TOPMARG")));
        cf->addRow(QStringLiteral("Local de Emissão : "), text(cheques, m_parger, QStringLiteral("LOCEMICHQ"), 20));
        grid->addWidget(cheques, 1, 0);

        QGroupBox *contab = group(p, QStringLiteral("Contabilidade"));
        auto *kf = new QFormLayout(contab);
        QLineEdit *c = text(contab, m_parger, QStringLiteral("CONTAB"), 1);
        // The answer is raised to a capital letter, so checkContab need not deal with small ones.
        setUpperCase(c);
        c->setMaximumWidth(30);
        kf->addRow(QStringLiteral("Contabilidade ? "), c);
        kf->addRow(QStringLiteral("Irs : "), text(contab, m_parger, QStringLiteral("CONTA_IRS"), 20));
        kf->addRow(QStringLiteral("Sindicato : "), text(contab, m_parger, QStringLiteral("CONTA_SIND"), 20));
        kf->addRow(QStringLiteral("Indem.Tribunais : "), text(contab, m_parger, QStringLiteral("CONTA_TRIB"), 20));
        kf->addRow(QStringLiteral("Diário : "), text(contab, m_parger, QStringLiteral("DIARIO"), 3));
        grid->addWidget(contab, 1, 1);

        QGroupBox *minimo = group(p, QStringLiteral("Remuneração Mínima Garantida"));
        auto *mf = new QFormLayout(minimo);
        mf->addRow(QStringLiteral("Valor : "), amount(minimo, m_parger, QStringLiteral("SALARIO_MINIMO")));
        grid->addWidget(minimo, 2, 0);
        grid->setRowStretch(3, 1);
    }

    // --- Direct.Arquivo -----------------------------------------------------------
    {
        QWidget *p = page(QStringLiteral("Direct.Arquivo"));
        auto *f = new QFormLayout(p);
        f->addRow(QStringLiteral("Nome Ficheiro e sua Localização - Transf.bancárias : "),
                  text(p, m_parger, QStringLiteral("FICHBANCO"), 20));
        QLineEdit *cxa = text(p, m_parger, QStringLiteral("PATHCXAPREV"), 30);
        // The path is only shown as an example in an empty field. It is not a default: a field
        // left empty stores nothing of it.
        cxa->setPlaceholderText(QStringLiteral("C:\\Qarn\\CxaPrv.Txt"));
        f->addRow(QStringLiteral("Nome Ficheiro e sua Localização - Segurança Social : "), cxa);
        QLineEdit *qp = text(p, m_parger, QStringLiteral("PATHQUAPESSOAL"), 30);
        qp->setPlaceholderText(QStringLiteral("C:\\Qarn\\NIF_2004.Txt"));
        f->addRow(QStringLiteral("Nome Ficheiro e sua Localização - Quadros de Pessoal : "), qp);
        f->addRow(QStringLiteral("Directoria de Arquivo Informações por Funcionário : "),
                  text(p, m_parger, QStringLiteral("PATHINFFUNC"), 50));
        f->addRow(QStringLiteral("Directoria de Arquivo das Fotografias dos Funcionários : "),
                  text(p, m_parger, QStringLiteral("PATHFOTO"), 50));
    }

    // --- Dias utéis por Mês -------------------------------------------------------
    {
        QWidget *p = page(QStringLiteral("Dias utéis por Mês"));
        auto *f = new QFormLayout(p);
        // The month number is not padded here, so the columns run from DIASUTEIS1 to DIASUTEIS12.
        // No month can be given more than 23 working days.
        for (int m = 1; m <= 12; ++m)
            f->addRow(Format::monthName(m) + QStringLiteral(" : "),
                      spinField(p, QStringLiteral("DIASUTEIS%1").arg(m), 23));
        f->addRow(QStringLiteral("Mês a Processar : "), spinField(p, QStringLiteral("ULTMES"), 12));
    }

    // --- Férias e Natal -----------------------------------------------------------
    {
        QWidget *p = page(QStringLiteral("Férias e Natal"));
        auto *grid = new QGridLayout(p);
        // The two groups differ only in title and column names. kind 0 is the holiday allowance
        // and 1 the Christmas one, and the same number is the group's column in the page grid.
        for (int kind = 0; kind < 2; ++kind) {
            QGroupBox *g = group(p, kind == 0 ? QStringLiteral("Processa Subs. de Férias")
                                              : QStringLiteral("Processa Subs. de Natal"));
            auto *gl = new QGridLayout(g);
            gl->addWidget(new QLabel(QStringLiteral("Data Proc."), g), 0, 1);
            gl->addWidget(new QLabel(QStringLiteral("Duodecimos"), g), 0, 2);
            for (int i = 1; i <= 6; ++i) {
                // For i = 3 the date is P3_DATAPROC in the holiday group and P3_NATDATAPROC in the
                // Christmas group; the twelfths beside it follow as P3_DUODECIM and
                // P3_NATDUODECIM.
                const QString d =
                    kind == 0 ? QStringLiteral("P%1_DATAPROC").arg(i) : QStringLiteral("P%1_NATDATAPROC").arg(i);
                const QString n =
                    kind == 0 ? QStringLiteral("P%1_DUODECIM").arg(i) : QStringLiteral("P%1_NATDUODECIM").arg(i);
                gl->addWidget(new QLabel(QString::number(i), g), i, 0);
                gl->addWidget(date(g, m_parger, d), i, 1);
                gl->addWidget(number(g, m_parger, n, false), i, 2);
            }
            grid->addWidget(g, 0, kind);
        }
        QGroupBox *base = group(p, QStringLiteral("Transacções"));
        auto *bf = new QFormLayout(base);
        bf->addRow(QStringLiteral("Vencimento Base (Funcionários) : "), transaction(base, QStringLiteral("VENCBASE")));
        bf->addRow(QStringLiteral("Vencimento Base (Liberais) : "), transaction(base, QStringLiteral("VENCBASELIB")));
        bf->addRow(QStringLiteral("Vencimento Base (Bolsa de Estágios) : "),
                   transaction(base, QStringLiteral("ESTAGIO")));
        bf->addRow(QStringLiteral("Vencimento Base (Não Residentes) : "),
                   transaction(base, QStringLiteral("VENCESTRG")));
        bf->addRow(QStringLiteral("Transação Subs.Alimentação : "), transaction(base, QStringLiteral("SUBALIM")));
        bf->addRow(QStringLiteral("Transação Subs.Férias : "), transaction(base, QStringLiteral("SUBFERIAS")));
        bf->addRow(QStringLiteral("Transação Subs.Natal : "), transaction(base, QStringLiteral("SUBNATAL")));
        grid->addWidget(base, 1, 0);
        QGroupBox *horas = group(p, QStringLiteral("Banco de Horas"));
        auto *hf = new QFormLayout(horas);
        hf->addRow(QStringLiteral("Transação - Débito de Horas : "),
                   transaction(horas, QStringLiteral("TRSBANCOHORAS_DEB")));
        hf->addRow(QStringLiteral("Transação - Crédito de Horas : "),
                   transaction(horas, QStringLiteral("TRSBANCOHORAS_CRE")));
        grid->addWidget(horas, 1, 1, Qt::AlignTop);
    }

    // --- Logotipo -----------------------------------------------------------------
    {
        QWidget *p = page(QStringLiteral("Logotipo"));
        auto *grid = new QGridLayout(p);
        const QStringList heads{QStringLiteral("Texto"), QStringLiteral("Letra"), QStringLiteral("Tam."),
                                QStringLiteral("Cor"),   QStringLiteral("N"),     QStringLiteral("S")};
        // The headings start at column 1 because column 0 holds the line numbers.
        for (int c = 0; c < heads.size(); ++c)
            grid->addWidget(new QLabel(heads.at(c), p), 0, c + 1);
        // Row 0 holds the headings, so line i of the logo sits in grid row i.
        for (int i = 1; i <= 8; ++i) {
            grid->addWidget(new QLabel(QString::number(i), p), i, 0);
            grid->addWidget(text(p, m_obs, QStringLiteral("LOGODES%1").arg(i), 60), i, 1);
            auto *font = new QComboBox(p);
            font->setObjectName(QStringLiteral("Combo_LOGOFONT%1").arg(i));
            font->addItems(kFonts);
            // The helper bound takes line edits only, so a combo box is named, bound and entered
            // in m_controls by hand. The colour box and the two check boxes below follow the same
            // steps.
            m_obs->bind(font, QStringLiteral("LOGOFONT%1").arg(i));
            m_controls.insert(QStringLiteral("LOGOFONT%1").arg(i), font);
            grid->addWidget(font, i, 2);
            grid->addWidget(number(p, m_obs, QStringLiteral("LOGOTAM%1").arg(i), true), i, 3);
            auto *colour = new QComboBox(p);
            colour->setObjectName(QStringLiteral("Combo_LOGOCOR%1").arg(i));
            colour->addItems(kColours);
            m_obs->bind(colour, QStringLiteral("LOGOCOR%1").arg(i));
            m_controls.insert(QStringLiteral("LOGOCOR%1").arg(i), colour);
            grid->addWidget(colour, i, 4);
            // Bold, then italic, on every line.
            int col = 5;
            for (const QString &kind : {QStringLiteral("LOGOB"), QStringLiteral("LOGOS")}) {
                const QString field = kind + two(i);
                auto *box = new QCheckBox(p);
                box->setObjectName(QStringLiteral("Check_") + field);
                box->setToolTip(kind == QLatin1String("LOGOB") ? QStringLiteral("Negrito") : QStringLiteral("Itálico"));
                m_obs->bind(box, field);
                m_controls.insert(field, box);
                // col starts at 5 and grows with each box, so bold falls under the "N" heading and
                // italic under "S".
                grid->addWidget(box, i, col++);
            }
        }
        grid->setColumnStretch(1, 1);
        // Row 9 comes after the eight lines and takes the spare height, so the lines stay together
        // at the top.
        grid->setRowStretch(9, 1);
    }

    // --- Empresa Q.P. -------------------------------------------------------------
    {
        QWidget *p = page(QStringLiteral("Empresa Q.P."));
        auto *outer = new QVBoxLayout(p);
        QGroupBox *g = group(p, QStringLiteral("Dados da Empresa para os Quadros de Pessoal"));
        outer->addWidget(g);
        auto *grid = new QGridLayout(g);
        auto *left = new QFormLayout;
        auto *right = new QFormLayout;
        grid->addLayout(left, 0, 0);
        grid->addLayout(right, 0, 1);
        // This page is bound through m_qp to the company's own dataset, so its fields are written
        // apart from the other parameters when the window closes.
        left->addRow(QStringLiteral("Nome : "), text(g, m_qp, QStringLiteral("NOME"), 60));
        left->addRow(QStringLiteral("Morada : "), text(g, m_qp, QStringLiteral("MORADA"), 40));
        left->addRow(QStringLiteral("Localidade : "), text(g, m_qp, QStringLiteral("LOCALIDADE"), 20));
        auto *cp = new QHBoxLayout;
        // The code and its place name are two columns shown side by side under one label.
        cp->addWidget(text(g, m_qp, QStringLiteral("CODPOSTAL"), 7));
        cp->addWidget(text(g, m_qp, QStringLiteral("CODPOSTALDESCRI"), 20));
        left->addRow(QStringLiteral("Cód.Postal : "), cp);
        left->addRow(QStringLiteral("Telefone : "), text(g, m_qp, QStringLiteral("TELEFONE"), 9));
        left->addRow(QStringLiteral("Fax : "), text(g, m_qp, QStringLiteral("FAX"), 9));
        left->addRow(QStringLiteral("EMail : "), text(g, m_qp, QStringLiteral("EMAIL"), 61));
        left->addRow(QStringLiteral("N.I.F. ( Empresa ) : "), text(g, m_qp, QStringLiteral("NIF"), 9));
        left->addRow(QStringLiteral("N.I.F. ( Representante Legal ) : "),
                     text(g, m_qp, QStringLiteral("NIF_REPLEGAL"), 9));
        left->addRow(QStringLiteral("N.I.F. ( Técnico Oficial de Contas ) : "),
                     text(g, m_qp, QStringLiteral("NIF_TOC"), 9));
        left->addRow(QStringLiteral("Cód. Repartição Finanças : "), text(g, m_qp, QStringLiteral("REP_FINANCAS"), 4));
        left->addRow(QStringLiteral("NISS : "), text(g, m_qp, QStringLiteral("NISS"), 35));
        right->addRow(QStringLiteral("Nº Entidade RU . : "), text(g, m_qp, QStringLiteral("ENTIDADE"), 10));
        right->addRow(QStringLiteral("Distr./Conc./Freg. : "), text(g, m_qp, QStringLiteral("ANEXO1"), 6));
        auto *ass = new QHBoxLayout;
        for (const QString &f : {QStringLiteral("ANEXO2A"), QStringLiteral("ANEXI2B"), QStringLiteral("ANEXO2C")})
            ass->addWidget(text(g, m_qp, f, 3));
        right->addRow(QStringLiteral("Cód.Ass.Patronal : "), ass);
        right->addRow(QStringLiteral("Cód.CAE : "), text(g, m_qp, QStringLiteral("CAE"), 5));
        right->addRow(QStringLiteral("Cód.Natur.Jurídica : "), text(g, m_qp, QStringLiteral("ANEXO3"), 2));
        right->addRow(QStringLiteral("Ano Const.Emp : "), text(g, m_qp, QStringLiteral("CONSTITUICAO"), 4));
        // The number of people uses the wide range, since a count above 32767 would not fit the
        // narrow one.
        right->addRow(QStringLiteral("Nº Pessoas Empr. : "), number(g, m_qp, QStringLiteral("NROPESSOAS"), true));
        right->addRow(QStringLiteral("Cap.Social : "), amount(g, m_qp, QStringLiteral("CAPITALSOCIAL")));
        right->addRow(QStringLiteral("% Cap.Privado : "), amount(g, m_qp, QStringLiteral("PRCPRIVADONAC")));
        right->addRow(QStringLiteral("% Cap.Estrangeiro : "), amount(g, m_qp, QStringLiteral("PRCESTRANGEIRO")));
        right->addRow(QStringLiteral("% Cap.Público : "), amount(g, m_qp, QStringLiteral("PRCPUBLICO")));
        right->addRow(QStringLiteral("Volum.Vendas : "), amount(g, m_qp, QStringLiteral("VOLUMENEGOCIOS")));
        outer->addStretch(1);
    }

    // --- Relógio Ponto (Proc.Especiais) -------------------------------------------
    {
        QWidget *p = page(QStringLiteral("Relógio Ponto (Proc.Especiais)"));
        auto *grid = new QGridLayout(p);
        auto *tipo = new QHBoxLayout;
        // One character again, with its check in checkRelCliente; the label beside it lists the
        // values and their meaning.
        QLineEdit *rel = text(p, m_parger, QStringLiteral("REL_CLIENTE"), 1);
        rel->setMaximumWidth(30);
        tipo->addWidget(rel);
        tipo->addWidget(new QLabel(QStringLiteral("0, não tem processamento de Relógio    "
                                                  "1, Opção de Relógio/Cliente (1)"),
                                   p));
        tipo->addStretch(1);
        grid->addLayout(tipo, 0, 0, 1, 2);
        QGroupBox *datas = group(p, QStringLiteral("Datas de Recolha"));
        auto *dl = new QGridLayout(datas);
        dl->addWidget(new QLabel(QStringLiteral("da Data"), datas), 0, 1);
        dl->addWidget(new QLabel(QStringLiteral("à Data"), datas), 0, 2);
        // Month 3 gives the columns RELP_DATA031 and RELP_DATA032: the padded month followed by
        // one digit for the side of the window.
        for (int m = 1; m <= 12; ++m) {
            dl->addWidget(new QLabel(two(m), datas), m, 0);
            // Month, then 1 for the window's first day and 2 for its last.
            dl->addWidget(date(datas, m_parger, QStringLiteral("RELP_DATA") + two(m) + QLatin1Char('1')), m, 1);
            dl->addWidget(date(datas, m_parger, QStringLiteral("RELP_DATA") + two(m) + QLatin1Char('2')), m, 2);
        }
        grid->addWidget(datas, 1, 0);
        QGroupBox *trans = group(p, QStringLiteral("Transacções"));
        auto *tf = new QFormLayout(trans);
        tf->addRow(QStringLiteral("Complem.Especial Subs.Alimentação : "),
                   transaction(trans, QStringLiteral("T_ESP_SUBSALIM")));
        tf->addRow(QStringLiteral("Prémio de Produção : "), transaction(trans, QStringLiteral("T_PREM_PROD")));
        tf->addRow(QStringLiteral("Prémio de Produção e Qualidade : "),
                   transaction(trans, QStringLiteral("T_PREM_PRODQUALID")));
        tf->addRow(QStringLiteral("Atrasos : "), transaction(trans, QStringLiteral("T_ATRASOS")));
        grid->addWidget(trans, 1, 1, Qt::AlignTop);
    }

    // The field checks, each as its field is left.
    for (const QString &field : kChecked) {
        // The casts to QLineEdit hold because the helper text made all three inputs.
        QWidget *w = m_controls.value(field);
        m_parger->setOwnCheck(static_cast<QLineEdit *>(w));
        onExit(w, [this, field, w] {
            // Before the rows are set up there is nothing to check, and while the window is
            // closing refusedOnClose does the work, so the user is not told twice about the same
            // value.
            if (!m_ready || isClosing())
                return;
            const QString refused = checkField(field, static_cast<QLineEdit *>(w)->text());
            if (!refused.isEmpty())
                refuse(w, refused);
        });
    }
    // The spin fields do not go through a FieldBinder, so they have to follow the row themselves.
    // A move, a change of state and a reset each lead to the same refresh.
    TDTTABELAS *t = &tab;
    for (auto signal : {&Dataset::currentChanged, &Dataset::stateChanged, &Dataset::reset})
        connect(&t->PARGER, signal, this, &GeneralParametersWindow::refreshSpins);
}

// Gives an empty string when the text is accepted and otherwise the message to show. A name that
// is neither MODRECIBO nor CONTAB is judged as REL_CLIENTE.
QString GeneralParametersWindow::checkField(const QString &field, const QString &text) const
{
    if (field == QLatin1String("MODRECIBO"))
        return checkModRecibo(text);
    if (field == QLatin1String("CONTAB"))
        return checkContab(text);
    return checkRelCliente(text);
}

void GeneralParametersWindow::refreshSpins()
{
    Dataset &ds = DTTABELAS().PARGER;
    // A row being inserted counts as a row even when recNo is below zero, so values already set in
    // it are shown.
    const bool hasRow = ds.isOpen() && (ds.recNo() >= 0 || ds.state() == Dataset::State::Insert);
    // The flag must stay up for the whole loop, because each setValue may raise valueChanged and
    // the slot would take it for typing.
    m_showingSpins = true;
    for (auto it = m_spins.cbegin(); it != m_spins.cend(); ++it) {
        const QVariant v = hasRow ? ds.value(it.key()) : QVariant();
        const int n = v.isNull() ? 0 : v.toInt();
        // 0 stands for blank. On a field with a maximum of 12, a stored 7 shows as 7, while null,
        // 0 or 15 show as blank; the stored value is not changed by this.
        it.value()->setValue(n >= 1 && n <= it.value()->maximum() ? n : 0);
    }
    m_showingSpins = false;
}

void GeneralParametersWindow::FormShow()
{
    // The panel is found by its object name, and the signature text is left out when there is
    // none.
    if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(session().TextoAssinatura);
    // When setUp fails it has not reached the line that sets m_ready, so the hooks stay quiet and
    // closing the window writes nothing.
    try {
        setUp();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void GeneralParametersWindow::setUp()
{
    m_rights =
        ReadAcessosUtil(QStringLiteral("Tabelas"), QStringLiteral("Parametros Gerais"), {QStringLiteral("INSERIR")});
    // Without the insert right every page can be seen, nothing changed.
    const bool may = m_rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    for (QWidget *p : std::as_const(m_pages))
        p->setEnabled(may);
    m_ui.pages->setCurrentIndex(0);

    TDTTABELAS &tab = DTTABELAS();
    const QString year = session().AnoTrabalho;
    // The order matters below: all three datasets must stand on their rows before the coded fields
    // are remembered. Two of the rows belong to the working year, while the company's row is found
    // without a year.
    locateOrInsertParGer(tab.PARGER, year);
    locateOrInsertEmpresaQp(tab.EMPRESAQP);
    locateOrInsertParGerObs(tab.PARGEROBS, year);
    // Remembers whether the transactions were closed before, so that FormClose closes them only if
    // this window opened them and does not take them from another user of the shared dataset.
    m_openedTrans = !tab.TRANS.isOpen();
    if (m_openedTrans)
        tab.TRANS.open();
    // The coded fields are remembered as they were read. On closing, a value that still equals
    // this one is not checked, so an old code that the rules would refuse does not trap the user.
    m_readCodes.clear();
    for (const QString &f : kChecked)
        m_readCodes.insert(f, edit(f)->text());
    // Set only after the rows and the remembered codes are in place, because the exit checks and
    // the spin fields begin to act from here.
    m_ready = true;
    refreshSpins();
    // Without the insert right the pages are disabled, and a disabled field cannot take the focus.
    if (may)
        edit(QStringLiteral("MODRECIBO"))->setFocus(Qt::OtherFocusReason);
}

// The work is put off to the next turn of the event loop. It may be asked for while a field is
// losing the focus, and a focus set at that moment would be lost to the move still under way. With
// the field as the timer's context, nothing runs if the field is gone by then.
void GeneralParametersWindow::refocus(QWidget *field)
{
    QTimer::singleShot(0, field, [this, field] {
        // The page is brought to the front first, since a field on a hidden tab cannot show the
        // focus.
        for (int i = 0; i < m_pages.size(); ++i)
            if (m_pages.at(i)->isAncestorOf(field))
                m_ui.pages->setCurrentIndex(i);
        field->setFocus(Qt::OtherFocusReason);
        // With the whole text selected, the next key typed replaces the refused value.
        if (auto *e = qobject_cast<QLineEdit *>(field))
            e->selectAll();
    });
}

// The message comes first and the focus is asked for afterwards, so the field gets it once the
// message call has returned.
void GeneralParametersWindow::refuse(QWidget *field, const QString &message)
{
    Messages::error(message);
    refocus(field);
}

// Offers the list of transactions and writes the chosen number to the column behind the field. The
// value goes through the dataset and not into the input, so it takes the same way to the database
// as a typed one.
void GeneralParametersWindow::pickTransaction(QLineEdit *field)
{
    // Without the insert right the page is disabled and so are its fields, which closes this way
    // of changing them too.
    if (!field->isEnabled())
        return;
    Dataset &trans = DTTABELAS().TRANS;
    if (!trans.isOpen())
        trans.open();
    QList<QStringList> rows;
    const int fc = trans.fieldIndex(QStringLiteral("CODIGO"));
    const int fd = trans.fieldIndex(QStringLiteral("DESCRED"));
    const int ft = trans.fieldIndex(QStringLiteral("TIPO"));
    const int fk = trans.fieldIndex(QStringLiteral("CALCULO"));
    const int fp = trans.fieldIndex(QStringLiteral("PERC"));
    const int fv = trans.fieldIndex(QStringLiteral("VALFIXO"));
    for (int r = 0; r < trans.recordCount(); ++r)
        rows << QStringList{trans.text(r, fc), trans.text(r, fd), trans.text(r, ft),
                            trans.text(r, fk), trans.text(r, fp), trans.text(r, fv)};
    // The 0 names the first column, the transaction number, as the key the dialog works with.
    LookupDialog d(QStringLiteral("Localizar"),
                   {QStringLiteral("Trans.Nº"), QStringLiteral("Desc.Reduz."), QStringLiteral("Tipo"),
                    QStringLiteral("Calc."), QStringLiteral("( % )"), QStringLiteral("Valor Fixo")},
                   rows, 0, this);
    d.setObjectName(QStringLiteral("Localizar"));
    // The dialog stands on the field's number; on none when the number is not listed,
    // so that closing it without moving leaves the field as it was.
    const QString current = field->text().trimmed();
    d.grid()->setCurrentCell(-1, -1);
    if (!current.isEmpty())
        d.locate(current);
    d.exec();
    const QString key = d.currentKey();
    // Nothing chosen, or the number already there, leaves the dataset untouched, so looking at the
    // list does not make the row count as changed.
    if (key.isEmpty() || key == current)
        return;
    Dataset &parger = DTTABELAS().PARGER;
    if (!parger.isOpen())
        return;
    // A row already being edited or inserted is left in that state; only a row at rest has to be
    // put in edit first.
    if (parger.state() == Dataset::State::Browse)
        parger.edit();
    // The map is read backwards, from the input to its column name. That works because each input
    // is entered in it once.
    parger.setValue(m_controls.key(field), key.toInt());
}

// Answers true when nothing of this dataset is left to write. All errors end here as messages, so
// FormClose can go on to the next table.
bool GeneralParametersWindow::writeDataset(Dataset &ds, const FieldBinder &binder)
{
    // A closed dataset holds no changes, for instance when setUp stopped before opening it, and
    // must not keep the window from closing.
    if (!ds.isOpen())
        return true;
    try {
        if (applyChangedColumns(ds, binder.filledFields()).skipped == 0)
            return true;
        // The clerk chose to go on without the row: it stays pending, and is named.
        Messages::error(rowNotWritten(ds.table(), session().AnoTrabalho));
    } catch (const UpdateAborted &) {
        // the user saw the update-error dialog and stopped
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Reached in three cases: a row was skipped, the user stopped at the error dialog, or the
    // write failed. The changes are still pending in each.
    return false;
}

// Makes up for the exit checks that did not run because a field was never left. Typed dates and
// numbers come first, then the coded fields, and the first refusal ends the search, so the user
// has one thing to mend at a time.
bool GeneralParametersWindow::refusedOnClose()
{
    // A date or number typed and never left (the close box) is refused here, not dropped.
    for (FieldBinder *b : {m_parger, m_obs, m_qp})
        if (!b->checkTyped()) {
            // Brings forward the page that holds the focused field. When the focus is outside the
            // pages no index matches and the tab stays as it is.
            for (int i = 0; i < m_pages.size(); ++i)
                if (m_pages.at(i)->isAncestorOf(QApplication::focusWidget()))
                    m_ui.pages->setCurrentIndex(i);
            return true;
        }
    // A coded field changed and never left (the close box) is checked here, on what it shows.
    for (const QString &f : kChecked) {
        const QString shown = static_cast<QLineEdit *>(control(f))->text();
        // Only a code that differs from the one read in setUp is checked; the comparison is on the
        // text shown, not on the column.
        if (shown == m_readCodes.value(f).toString())
            continue;
        const QString refused = checkField(f, shown);
        if (!refused.isEmpty()) {
            // refuse shows the message and queues the focus, which also opens the right page if
            // the user stays in the window.
            refuse(control(f), refused);
            return true;
        }
    }
    return false;
}

// Answers true when the window may go and false to keep it open. The datasets are closed only on
// the way to true, so a window that stays keeps its rows and its pending changes.
bool GeneralParametersWindow::FormClose()
{
    // With m_ready unset there are no edits of this window to write, so it closes at once.
    if (!m_ready)
        return true;
    TDTTABELAS &tab = DTTABELAS();
    // The two arrays run in parallel: place i of one belongs to place i of the other, and a new
    // table has to be added to both and to the loop's count.
    Dataset *const tables[] = {&tab.PARGER, &tab.PARGEROBS, &tab.EMPRESAQP};
    const FieldBinder *const binders[] = {m_parger, m_obs, m_qp};
    // A value refused has said why: the clerk stays on it to mend it, or leaves without the
    // changes. Otherwise each table is written in its own transaction; what was written
    // stays written. The rows stay on show until the window goes, so that a later close
    // writes what is still pending.
    const bool refused = refusedOnClose();
    bool ok = !refused;
    // The call to writeDataset stands before "&& ok", so each table is tried even after an earlier
    // one failed. The other way round, the first failure would leave the rest unwritten.
    if (!refused)
        for (int i = 0; i < 3; ++i)
            ok = writeDataset(*tables[i], *binders[i]) && ok;
    if (!ok) {
        // Asked both after a refused value and after a failed write. Answering no keeps the
        // window; answering yes gives up whatever was not written.
        if (!Messages::confirm(kMsgSairSemGravar)) {
            // Back in edit mode on what is still pending, for another try.
            for (Dataset *ds : tables)
                if (ds->isOpen())
                    ds->edit();
            return false;
        }
        for (Dataset *ds : tables)
            if (ds->isOpen()) {
                // The open edit of the current row is dropped first, then the changes already
                // posted but not yet written. Tables written successfully in this round keep what
                // they wrote.
                ds->cancel();
                ds->cancelUpdates();
            }
    }
    // Reached after a full write and after giving up alike, so the next showing of the window
    // starts from datasets it has to open afresh.
    for (Dataset *ds : tables)
        if (ds->isOpen())
            ds->close();
    if (m_openedTrans)
        tab.TRANS.close();
    // From here the field hooks are quiet again, and a second call of FormClose returns at its
    // first test.
    m_ready = false;
    return true;
}

} // namespace zz::tables
