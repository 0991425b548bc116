/*
 * Describes the transactions table to the general table window and adds a second window for typing
 * its credit accounts. buildMember gathers the fields, checks, listing and hooks; a field's check
 * runs as it is left, and checkTransactionRow repeats the checks on the whole row before it is
 * written. decorate adds help lists and the "Interface" button, which opens SapAccountsWindow.
 * Both windows work on the same TRANS dataset, so the second opens only while TRANS is in Browse
 * state. There, each accepted cell queues writeAccounts, which posts and applies the change.
 */
#include "tables/ui/TransactionsWindow.h"

#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/DatasetModel.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "tables/core/ReservedCodes.h"
#include "tables/core/TransCodes.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableRules.h"
#include "tables/ui/TablesCommands.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zz::tables {

using namespace zz::report;

namespace {

const QString kTipo = QStringLiteral("TIPO");
const QString kYesNoPrompt = QStringLiteral("Digite (S) - Sim , (N) - Não");

// The edit name is the field name in lower case with its first letter raised: DESCRED gives
// Edit_Descred and MAPCXA_SN gives Edit_Mapcxa_sn. `name` must not be empty, as its first
// character is accessed directly.
ExtraColumn field(const char *name, const char *label, int maxLength, int formColumn = 0)
{
    ExtraColumn e;
    e.field = QString::fromLatin1(name);
    QString edit = e.field.toLower();
    edit[0] = edit[0].toUpper();
    e.editName = QStringLiteral("Edit_") + edit;
    e.label = QString::fromUtf8(label);
    e.maxLength = maxLength;
    e.formColumn = formColumn;
    return e;
}

// A one-letter field typed in upper case.
ExtraColumn letter(const char *name, const char *label, int formColumn = 0, int maxLength = 1)
{
    ExtraColumn e = field(name, label, maxLength, formColumn);
    e.upperCase = true;
    return e;
}

// Six characters are just enough for the longest value allowed, -32768.
ExtraColumn number(const char *name, const char *label, int formColumn = 0)
{
    ExtraColumn e = field(name, label, 6, formColumn);
    e.number = true; // a smallint column
    e.minimum = -32768;
    e.maximum = 32767;
    return e;
}

// The width of 18 fits the longest value allowed: a sign, 12 digits, the decimal point and 4
// decimals.
ExtraColumn money(const char *name, const char *label, int formColumn = 0)
{
    ExtraColumn e = field(name, label, 18, formColumn);
    e.number = true;
    e.minimum = -999999999999.9999;
    e.maximum = 999999999999.9999;
    e.decimals = 4;
    return e;
}

// The field's check as it is left: not after "&Cancelar".
void checkedOnExit(ExtraColumn &e)
{
    // The name is copied because the handler outlives `e`: buildMember copies its local columns
    // into the member and then drops them. For the same reason this must be called before that
    // copy is made, or the member's column has no check.
    const QString name = e.field;
    e.onExit = [name](RefTableForm &form, QLineEdit &edit) {
        if (form.cancelled())
            return true;
        // The row's TIPO goes along so that a field can be judged against the transaction's type;
        // with the dataset closed an empty type is passed.
        const QString refused = checkTransField(
            name, edit.text(), form.dataset().isOpen() ? form.dataset().value(kTipo).toString() : QString());
        if (refused.isEmpty())
            return true;
        Messages::error(refused);
        return false;
    };
}

// Gives one "code - text" line per entry; helpList later turns the line ends into HTML breaks.
QString listText(const std::vector<CodeText> &codes)
{
    QStringList lines;
    for (const CodeText &c : codes)
        lines << QStringLiteral("%1 - %2").arg(c.code, c.text);
    return lines.join(QLatin1Char('\n'));
}

// A help list of the window, hidden until its field or button shows it. A long list scrolls
// inside a box of bounded height rather than growing the window past the screen.
QWidget *helpList(QWidget *parent, const char *name, const QString &title, const QString &text)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QString::fromLatin1(name));
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(180);
    scroll->setFrameShape(QFrame::StyledPanel);
    // The text is escaped first and its line ends replaced afterwards; the other way round the
    // <br> tags would themselves be escaped and show as text. Both parts go through one arg call,
    // so a "%1" inside a help text is not taken for a placeholder.
    auto *box = new QLabel(
        QStringLiteral("<b>%1</b><br>%2")
            .arg(title.toHtmlEscaped(), text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))),
        scroll);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setWordWrap(true);
    // A label paints no background of its own by default, so without this the Window colour set
    // below would not show.
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, focusColour());
    box->setPalette(pal);
    scroll->setWidget(box);
    scroll->hide();
    return scroll;
}

void decorate(RefTableForm &form)
{
    auto *panels = new QHBoxLayout;
    struct Help
    {
        const char *name;
        QString title;
        QString text;
        const char *button; // empty: shown only with its field
    };
    // Each name becomes the panel's object name and is what a column's helpPanel refers to, for
    // example "ListaCalculo" for CALCULO. Renaming one here means renaming it in buildMember too.
    const std::vector<Help> helps{
        {"ListaCalculo", QStringLiteral("Lista de Tipos de Cálculo por Transacção"), listText(calculationTypes()),
         "Cálculo"},
        {"ListaFamilia", QStringLiteral("Família de Transacções"), listText(transactionFamilies()), "Família"},
        {"ListaMapa", QStringLiteral("Mapa Abonos e Descontos"), listText(mapColumns()), "Mapa"},
        {"ListaSeguro", QStringLiteral("Mapa Seguro"), listText(insuranceColumns()), "Seguro"},
        {"ListaNatRem", QStringLiteral("Segurança Social"), listText(remunerationNatures()), "Nat.Rem."},
        {"ListaQuaPes", QStringLiteral("Colunas Q.Pessoal"), listText(personnelColumns()), ""},
        {"NotaDetDias", QString(),
         QStringLiteral("Preenchendo este campo como sim qualquer Movimento sobre esta Transação pode ser detalhado em "
                        "Dias do calendário"),
         ""},
        {"NotaProc", QString(),
         QStringLiteral("Indique se a transação seleccionada processa automáticamente c/ Subs.Férias ou Natal"), ""},
        {"NotaRU", QString(),
         QStringLiteral(
             "Insira de acordo com a tabela nº 10 do Anexo Zero do R.U., o motivo das horas não trabalhadas"),
         ""},
    };
    for (const Help &h : helps) {
        QWidget *panel = helpList(form.body(), h.name, h.title, h.text);
        panels->addWidget(panel);
        // Tests for an empty string, not for a null pointer, so an entry without a button needs ""
        // here.
        if (*h.button) {
            auto *b = new QToolButton(form.body());
            b->setObjectName(QStringLiteral("Bot") + QString::fromLatin1(h.name));
            b->setText(QString::fromUtf8(h.button));
            b->setToolTip(h.title);
            // A click leaves the focus in the field being typed, so opening a help list does not
            // count as leaving that field and does not set off its check.
            b->setFocusPolicy(Qt::NoFocus);
            QObject::connect(b, &QToolButton::clicked, panel, [panel] { panel->setVisible(!panel->isVisible()); });
            // Inserts before the toolbar's last two items. The count grows with each button, so
            // they keep the order of `helps`: with 6 items at the start the first goes to place 4,
            // the next to place 5, and the last two items stay at the end.
            form.toolbar()->insertWidget(form.toolbar()->count() - 2, b);
        }
    }
    panels->addStretch(1);
    // The cast is not checked at run time: the form's body must have a QVBoxLayout.
    static_cast<QVBoxLayout *>(form.body()->layout())->addLayout(panels);

    // "Interface": the SAP accounts, while no row is being edited.
    auto *sap = new QToolButton(form.body());
    sap->setObjectName(QStringLiteral("BotInterface"));
    sap->setText(QStringLiteral("Interface"));
    sap->setFocusPolicy(Qt::NoFocus);
    form.toolbar()->insertWidget(form.toolbar()->count() - 2, sap);
    RefTableForm *f = &form;
    QObject::connect(sap, &QToolButton::clicked, &form, [f] {
        try {
            // Tested at the click as well as through the enabled state, because the accounts
            // window posts and applies changes on the same dataset and would otherwise write a row
            // still being edited here.
            if (f->dataset().state() != Dataset::State::Browse)
                return;
            SapAccountsWindow accounts(f);
            accounts.exec();
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    });
    // Follows the dataset so that the button is usable only with TRANS open and no row in edit or
    // insert.
    auto follow = [f, sap] {
        sap->setEnabled(f->dataset().isOpen() && f->dataset().state() == Dataset::State::Browse);
    };
    // The dataset belongs to the shared data module and can outlive this form. With `sap` as the
    // context object Qt drops both connections when the button is destroyed, so `follow` is not
    // called with dangling pointers.
    QObject::connect(&form.dataset(), &Dataset::stateChanged, sap, follow);
    QObject::connect(&form.dataset(), &Dataset::reset, sap, follow);
    form.resize(1040, 760);
}

// The listing: one block per transaction with its codes in words.
void listingBody(Report &rep, double width)
{
    const Font label{QStringLiteral("Arial"), 8, true};
    const Font body{QStringLiteral("Arial"), 8};
    // The helpers below place items in this one band by x, y and width, with a fixed height of 4.
    // They hold `d` by reference, which is fine as they are used only inside this function.
    Band &d = rep.band(BandType::Detail, 47);
    auto put = [&](const QString &caption, double x, double y, double w) {
        d.label(caption, QRectF(x, y, w, 4), label);
    };
    auto value = [&](const QString &name, double x, double y, double w, FieldFormat format = FieldFormat::Auto) {
        return &d.field(name, QRectF(x, y, w, 4), body, format);
    };
    // The function is copied into the computed field, since it runs for each printed row, long
    // after this call has returned.
    auto words = [&](std::function<QString(const Row &)> text, double x, double y, double w) {
        return &d.computed([text](const PrintContext &ctx) { return text(ctx.row); }, QRectF(x, y, w, 4), body);
    };
    // The table is kept by reference until printing, so pass only a list that lives that long,
    // never a temporary; the field name is copied.
    auto codeWords = [](const std::vector<CodeText> &table, const QString &name) {
        return [&table, name](const Row &r) { return listingText(table, r.value(name)); };
    };
    auto yesNo = [](const QString &name) { return [name](const Row &r) { return yesNoWords(r.value(name)); }; };

    put(QStringLiteral("Transacção Nº : "), 0, 1, 26);
    value(QStringLiteral("CODIGO"), 26, 1, 14)->bold();
    put(QStringLiteral("Designação : "), 45, 1, 20);
    value(QStringLiteral("DESIGNACAO"), 65, 1, 70);
    put(QStringLiteral("Desc.Reduz. : "), 0, 6, 26);
    value(QStringLiteral("DESCRED"), 26, 6, 30);
    put(QStringLiteral("Nat.Remuner.SS"), 65, 6, 24);
    value(QStringLiteral("NATREM"), 90, 6, 8);
    put(QStringLiteral("Col.Quad.Pes. : "), 105, 6, 25);
    value(QStringLiteral("COLQUAPES"), 130, 6, 8);

    put(QStringLiteral("Tipo Trans.: "), 0, 11, 26);
    value(kTipo, 26, 11, 5);
    words(codeWords(transactionTypes(), kTipo), 31, 11, 30);
    put(QStringLiteral("Cálculo : "), 65, 11, 16);
    value(QStringLiteral("CALCULO"), 81, 11, 7);
    // Takes what is left of the page: with a width of 190 the words get 101.
    words(codeWords(calculationTypes(), QStringLiteral("CALCULO")), 89, 11, width - 89);

    put(QStringLiteral("Percentagem : "), 0, 16, 26);
    value(QStringLiteral("PERC"), 26, 16, 20, FieldFormat::Number);
    put(QStringLiteral("Valor : "), 50, 16, 12);
    value(QStringLiteral("VALFIXO"), 62, 16, 24, FieldFormat::Money);
    put(QStringLiteral("Familia : "), 90, 16, 16);
    value(QStringLiteral("AGRUPATRANS"), 106, 16, 6);
    words(codeWords(transactionFamilies(), QStringLiteral("AGRUPATRANS")), 112, 16, 45);
    put(QStringLiteral("Detalhar Dias : "), 158, 16, 24);
    value(QStringLiteral("DETDIAS"), 182, 16, 6);

    // Three groups side by side.
    put(QStringLiteral("Preench.de Docs"), 0, 22, 40);
    put(QStringLiteral("Col."), 44, 22, 10);
    put(QStringLiteral("Afectação Descontos"), 62, 22, 40);
    put(QStringLiteral("Contabilidade"), 135, 22, 40);
    // `docs` and `cuts` are printed side by side by the same index, so both need four entries for
    // the loop below. A null column means that the line has no column number to print.
    const struct
    {
        const char *caption;
        const char *flag;
        const char *column;
    } docs[] = {{"Saí no Recibo ?", "RECIBO", nullptr},
                {"Sai no Cheque ?", "CHEQUE", nullptr},
                {"Sai nos Mapas ?", "MAPAS", "COLMAPAABONDESC"},
                {"Saí Map.Seguro ?", "MAPSEGURO", "COLMAPSEGURO"}};
    const struct
    {
        const char *caption;
        const char *flag;
        const char *exempt;
    } cuts[] = {{"Segur. Social ? ", "MAPCXA_SN", "MAPCXA_VAL"},
                {"Sindicato ? ", "SINDICATO_SN", "SINDICATO_VAL"},
                {"I.R.S. ?", "IRS_SN", "IRS_VAL"},
                {"Seguro ? ", "SEGURO_SN", "SEGURO_VAL"}};
    for (int i = 0; i < 4; ++i) {
        // The lines fall at 27, 31.5, 36 and 40.5. The last ends at 44.5, above the rule at 46 and
        // within the band's 47; a fifth line would need a taller band. The two account captions
        // share the first two heights.
        const double y = 27 + i * 4.5;
        d.label(QString::fromUtf8(docs[i].caption), QRectF(0, y, 28, 4), body);
        words(yesNo(QString::fromLatin1(docs[i].flag)), 29, y, 10);
        if (docs[i].column)
            value(QString::fromLatin1(docs[i].column), 44, y, 10);
        d.label(QString::fromUtf8(cuts[i].caption), QRectF(62, y, 26, 4), body);
        words(yesNo(QString::fromLatin1(cuts[i].flag)), 89, y, 10);
        value(QString::fromLatin1(cuts[i].exempt), 100, y, 28, FieldFormat::Money)->aligned(Align::Right);
    }
    d.label(QStringLiteral("Conta Débito : "), QRectF(135, 27, 24, 4), body);
    value(QStringLiteral("CONTABDEB"), 159, 27, width - 159);
    d.label(QStringLiteral("Conta Crédito : "), QRectF(135, 31.5, 24, 4), body);
    value(QStringLiteral("CONTABCRE"), 159, 31.5, width - 159);
    d.line({0, 46}, {width, 46});
}

// Columns are made as locals, completed with titles, prompts, help panels and checks, and only
// then copied into m.extras. A change made to a local after that copy would not reach the window.
RefTableMember buildMember()
{
    RefTableMember m;
    m.number = QStringLiteral("019");
    m.command = QStringLiteral("TAB019");
    m.caption = QStringLiteral("Tabela de Transações");
    m.table = QStringLiteral("TRANS");
    m.dataset = &TDTTABELAS::TRANS;
    m.program = QStringLiteral("Transaccoes");
    m.key = KeyKind::ProposedNumber;
    m.maxCode = 32767; // CODIGO is a 16-bit column
    // The cost-centre runs keep the taxes under rows of these numbers: a transaction coded
    // there would add its amounts to a tax's.
    m.reservedKey = [](qint64 code) { return isReservedCode(code) ? reservedCodeRefusal(code) : QString(); };
    m.opening = OpeningRow::Previous;
    m.colour = true;
    m.writesOnClose = true;
    m.keyTitle = QStringLiteral("Código");
    m.designationLength = 30;
    m.reportHeading = QStringLiteral("Tabela de Transacções");
    m.reportBody = listingBody;

    ExtraColumn descred = field("DESCRED", "Desc.Reduz. : ", 15);
    descred.gridTitle = QStringLiteral("Desc.Reduz.");
    ExtraColumn tipo = letter("TIPO", "Tipo Trans. : ");
    tipo.gridTitle = QStringLiteral("T");
    tipo.prompt = QStringLiteral("Digite (A) - Abono, (D) - Desconto, (E) - Estatística");
    checkedOnExit(tipo);
    ExtraColumn calculo = number("CALCULO", "Cálculo : ");
    calculo.gridTitle = QStringLiteral("Cálculo");
    calculo.prompt = QStringLiteral("Seleccione no Botão o Tipo de Cálculo");
    calculo.helpPanel = QStringLiteral("ListaCalculo");
    checkedOnExit(calculo);
    ExtraColumn perc = money("PERC", "Percent. : ");
    perc.gridTitle = QStringLiteral("Percent.");
    ExtraColumn valfixo = money("VALFIXO", "Valor Fixo : ");
    valfixo.gridTitle = QStringLiteral("Valor Fixo");
    ExtraColumn familia = letter("AGRUPATRANS", "Familia : ", 0, 2);
    familia.gridTitle = QStringLiteral("Fam.");
    familia.prompt = QStringLiteral("Click no Botão Para Visualizar Opções");
    familia.helpPanel = QStringLiteral("ListaFamilia");
    checkedOnExit(familia);
    ExtraColumn natrem = letter("NATREM", "Nat.Rem Mapa Caixa : ", 0, 2);
    natrem.gridTitle = QStringLiteral("NR");
    natrem.helpPanel = QStringLiteral("ListaNatRem");
    checkedOnExit(natrem);
    ExtraColumn colquapes = number("COLQUAPES", "Col.Quad.Pess : ");
    colquapes.helpPanel = QStringLiteral("ListaQuaPes");
    ExtraColumn detdias = letter("DETDIAS", "Detalhar por Dias.? : ");
    detdias.gridTitle = QStringLiteral("Det.Dias");
    detdias.prompt = QStringLiteral("Digite [S] ou [N]");
    detdias.helpPanel = QStringLiteral("NotaDetDias");
    checkedOnExit(detdias);
    ExtraColumn subalim = letter("SUBALIM", "Deduz Sub. Alim.? : ");
    subalim.prompt = QStringLiteral("Digite [S] ou [N]");
    checkedOnExit(subalim);
    ExtraColumn procferias = letter("PROCFERIAS", "Proc.c/Sub.Férias : ");
    ExtraColumn procnatal = letter("PROCNATAL", "Proc.c/Sub.Natal : ");
    // Goes through pointers so that the settings land in the locals themselves and not in copies.
    for (ExtraColumn *e : {&procferias, &procnatal}) {
        e->prompt = QStringLiteral("Digite (S)im - (N)ão...");
        e->helpPanel = QStringLiteral("NotaProc");
        checkedOnExit(*e);
    }
    ExtraColumn irsExtra = letter("IRS_EXTRA", "IRS Extraordinário : ");
    ExtraColumn retensao = letter("RETENSAO", "Retenção Informativa ? : ");
    ExtraColumn dmr = letter("DMR_TMOV", "DMR - Tipo Movimento : ", 0, 3);
    ExtraColumn ru = letter("RU_FALTAS", "R.U. : ", 0, 3);
    ru.helpPanel = QStringLiteral("NotaRU");

    ExtraColumn recibo = letter("RECIBO", "Sai no Recibo ? : ", 1);
    ExtraColumn cheque = letter("CHEQUE", "Sai no Cheque ? : ", 1);
    ExtraColumn mapas = letter("MAPAS", "Mapa (Abonos e  Descontos ) : ", 1);
    ExtraColumn colmapa = number("COLMAPAABONDESC", "Coluna : ", 1);
    colmapa.prompt = QStringLiteral("Digite o Nº da Coluna do (Mapa Abonos e Descontos) : [1 a 4]");
    colmapa.helpPanel = QStringLiteral("ListaMapa");
    checkedOnExit(colmapa);
    ExtraColumn mapseguro = letter("MAPSEGURO", "Sai Mapa Seguro ? : ", 1);
    ExtraColumn colseguro = number("COLMAPSEGURO", "Coluna  : ", 1);
    colseguro.prompt = QStringLiteral("Digite o Nº da Coluna do Mapa do Seguro de : [1 a 2]");
    colseguro.helpPanel = QStringLiteral("ListaSeguro");
    checkedOnExit(colseguro);
    ExtraColumn cxa = letter("MAPCXA_SN", "Seg.Social : ", 1);
    cxa.gridTitle = QStringLiteral("Cxa");
    ExtraColumn cxaVal = money("MAPCXA_VAL", "Isentos / Não Sujeitos : ", 1);
    ExtraColumn sin = letter("SINDICATO_SN", "Sindicato : ", 1);
    sin.gridTitle = QStringLiteral("Sin");
    ExtraColumn sinVal = money("SINDICATO_VAL", "Isentos / Não Sujeitos  : ", 1);
    ExtraColumn irs = letter("IRS_SN", "IRS : ", 1);
    irs.gridTitle = QStringLiteral("Irs");
    ExtraColumn irsVal = money("IRS_VAL", "Isentos / Não Sujeitos   : ", 1);
    ExtraColumn seg = letter("SEGURO_SN", "Seguro : ", 1);
    seg.gridTitle = QStringLiteral("Seg");
    ExtraColumn segVal = money("SEGURO_VAL", "Isentos / Não Sujeitos    : ", 1);
    for (ExtraColumn *e : {&recibo, &cheque, &mapas, &mapseguro, &cxa, &sin, &irs, &seg})
        e->prompt = kYesNoPrompt;
    // Only the debit account is typed in this form; the credit account, CONTABCRE, is typed in
    // SapAccountsWindow.
    ExtraColumn contab = field("CONTABDEB", "Cardinal Conta : ", 20, 1);

    // The first sixteen have form column 0 and the rest form column 1. checkRow also walks this
    // order, so it decides which field's problem is reported first when columns carry checks of
    // their own.
    m.extras = {descred, tipo,    calculo,    perc,      valfixo,   familia,   natrem, colquapes,
                detdias, subalim, procferias, procnatal, irsExtra,  retensao,  dmr,    ru,
                recibo,  cheque,  mapas,      colmapa,   mapseguro, colseguro, cxa,    cxaVal,
                sin,     sinVal,  irs,        irsVal,    seg,       segVal,    contab};
    // Fields are named here, while their headings come from elsewhere: CODIGO has keyTitle and the
    // others each have a gridTitle set above. Give a field added here its title too.
    m.gridColumns = {QStringLiteral("CODIGO"),      QStringLiteral("DESCRED"),   kTipo,
                     QStringLiteral("DETDIAS"),     QStringLiteral("NATREM"),    QStringLiteral("CALCULO"),
                     QStringLiteral("AGRUPATRANS"), QStringLiteral("MAPCXA_SN"), QStringLiteral("SINDICATO_SN"),
                     QStringLiteral("IRS_SN"),      QStringLiteral("SEGURO_SN"), QStringLiteral("PERC"),
                     QStringLiteral("VALFIXO")};

    // checkRow calls this last, after the designation and the columns' own checks have passed.
    m.rowCheck = checkTransactionRow;
    m.newRow = setNewTransactionDefaults;
    m.designationLeft = [](RefTableForm &form) {
        // A new transaction's short name starts as its designation.
        if (!form.inserting())
            return;
        Dataset &ds = form.dataset();
        // Values are set only while the row can take them. The designation may have 30 characters
        // and DESCRED 15, hence the cut: "Subsídio de Alimentação" becomes "Subsídio de Ali".
        if (ds.state() == Dataset::State::Insert || ds.state() == Dataset::State::Edit)
            ds.setValue(QStringLiteral("DESCRED"), form.controls().designation->text().left(15));
    };
    // SALARIOS is brought up to date once the window has closed. A failure is shown here and goes
    // no further, so it cannot disturb the closing.
    m.afterClose = [](RefTableForm &) {
        try {
            refreshFixedShortNames(*DTDATABASE().SALARIOS);
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    };
    m.decorate = decorate;
    return m;
}

} // namespace

// One shared object, built on the first call, so that callers may keep the reference.
const RefTableMember &transactionsMember()
{
    static const RefTableMember member = buildMember();
    return member;
}

// Gives a new row "N" for the first three fields and "S" for the eight output and deduction flags.
// DETDIAS gets no value here and may stay empty, because checkTransactionRow accepts that.
void setNewTransactionDefaults(Dataset &trans)
{
    for (const char *f : {"PROCFERIAS", "PROCNATAL", "SUBALIM"})
        trans.setValue(QString::fromLatin1(f), QStringLiteral("N"));
    for (const char *f : {"RECIBO", "CHEQUE", "MAPAS", "MAPSEGURO", "MAPCXA_SN", "SINDICATO_SN", "IRS_SN", "SEGURO_SN"})
        trans.setValue(QString::fromLatin1(f), QStringLiteral("S"));
}

// Repeats on the stored row the checks made as fields are left, since a field that was never
// entered has not been checked. Fields are taken in the order of checkedTransFields and the first
// refusal ends the search, returned with its field name. A field the dataset does not have is
// skipped.
RowProblem checkTransactionRow(const Dataset &trans, int row)
{
    const QString tipo = trans.value(row, trans.fieldIndex(kTipo)).toString();
    // The yes/no fields a new row may leave empty: only a wrong letter is refused.
    static const QStringList mayBeEmpty{QStringLiteral("SUBALIM"), QStringLiteral("DETDIAS"),
                                        QStringLiteral("PROCFERIAS"), QStringLiteral("PROCNATAL")};
    for (const QString &f : checkedTransFields()) {
        const int i = trans.fieldIndex(f);
        if (i < 0)
            continue;
        // Turns the stored value into text, the form the edits pass in, so that checkTransField
        // serves both.
        const QString text = Dataset::textOf(trans.value(row, i), trans.field(i).type);
        // Only an empty value is let through; a wrong letter in one of these fields still goes on
        // to the check.
        if (text.isEmpty() && mayBeEmpty.contains(f))
            continue;
        const QString refused = checkTransField(f, text, tipo);
        if (!refused.isEmpty())
            return {f, refused};
    }
    return {};
}

// ---------------------------------------------------------------------------------------
namespace {

// The accounts grid: only "Conta SAP" is typed, at most 20 characters.
class AccountsModel : public DatasetModel
{
public:
    AccountsModel(Dataset &ds, SapAccountsWindow *form) : DatasetModel(ds, form), m_form(form) {}
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // The titles follow the order of setColumns: CODIGO, DESIGNACAO, CONTABCRE. Column 2, the
        // account, is the one the tests below leave open for typing.
        static const QStringList titles{QStringLiteral("Trans.Nº"), QStringLiteral("Designação"),
                                        QStringLiteral("Conta SAP")};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
            return titles.at(section);
        return DatasetModel::headerData(section, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = DatasetModel::flags(index);
        if (index.column() != 2)
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (index.column() != 2)
            return false;
        // The text is cut here too, because the delegate's limit holds only for a line edit while
        // this point is passed by every change to the cell. If the base class refuses the value,
        // no write is queued.
        if (!DatasetModel::setData(index, value.toString().left(20), role))
            return false;
        // Written as soon as the cell is left: once the view has finished with its editor
        // (the write rereads the rows under the view).
        QMetaObject::invokeMethod(
            m_form,
            [form = QPointer<SapAccountsWindow>(m_form)] {
                // The call waits in the event queue, and the window may be gone by the time it
                // runs; the QPointer is then null.
                if (form)
                    form->writeAccounts();
            },
            Qt::QueuedConnection);
        // Tells that the value was taken into the dataset, not that it was written: the queued
        // write has not run yet, and a failure is reported there.
        return true;
    }

private:
    SapAccountsWindow *m_form;
};

class AccountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Limits typing to the 20 characters that setData keeps, so that nothing typed is lost
    // silently. Another kind of editor is returned as it is.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setMaxLength(20);
        return w;
    }
};

} // namespace

// Builds the controls and binds the grid to TRANS, but neither opens the dataset nor decides
// whether it may be edited; FormShow does both.
SapAccountsWindow::SapAccountsWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("SALF019A"));
    setWindowTitle(QStringLiteral("Interface SAP"));
    auto *layout = new QVBoxLayout(body());
    auto *bar = new QHBoxLayout;
    auto *heading = new QLabel(QStringLiteral("Insira as contas SECA para interface com SAP"), body());
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    bar->addWidget(heading, 1);
    m_ui.close = new QToolButton(body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    m_ui.close->setText(QStringLiteral("&Terminar"));
    // Keeps the focus in the cell being typed when the button is clicked. FormClose finds that
    // editor through the focus widget, so a button that took the focus would change what it sees.
    m_ui.close->setFocusPolicy(Qt::NoFocus);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QToolButton::clicked, this, &QDialog::close);
    bar->addWidget(m_ui.close);
    layout->addLayout(bar);

    Dataset &trans = DTTABELAS().TRANS;
    m_ui.grid = new QTableView(body());
    m_ui.grid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->verticalHeader()->hide();
    // The view does not take ownership of a delegate, so the grid is made its parent.
    m_ui.grid->setItemDelegate(new AccountDelegate(m_ui.grid));
    layout->addWidget(m_ui.grid, 1);
    m_model = new AccountsModel(trans, this);
    m_model->setColumns({QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("CONTABCRE")});
    m_model->bindView(m_ui.grid);
    resize(560, 480);
}

void SapAccountsWindow::FormShow()
{
    if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(session().TextoAssinatura);
    try {
        const RightsFlags rights =
            ReadAcessosUtil(QStringLiteral("Tabelas"), QStringLiteral("Transaccoes"), {QStringLiteral("INSERIR")});
        // Any answer but "S" leaves the window read-only: the model refuses edits and the grid
        // gets no edit triggers.
        m_readOnly = rights.value(QStringLiteral("INSERIR")) != QLatin1String("S");
        Dataset &trans = DTTABELAS().TRANS;
        if (!trans.isOpen())
            trans.open();
        // Set again now that TRANS is open, as it may have been closed when the constructor set
        // them.
        m_model->setColumns({QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("CONTABCRE")});
        m_model->setEditable(!m_readOnly);
        m_ui.grid->setEditTriggers(m_readOnly
                                       ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
        // Enter moves to the next row's account, not out of the grid.
        m_ui.grid->removeEventFilter(EnterMovesFocus::instance());
        m_ui.grid->installEventFilter(this);
        // A negative record number, as with no current record, becomes row 0.
        const int row = std::max(0, trans.recNo());
        m_ui.grid->setCurrentIndex(m_model->index(row, 2));
        m_ui.grid->setFocus(Qt::OtherFocusReason);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

bool SapAccountsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            const QModelIndex cur = m_ui.grid->currentIndex();
            // Without a current cell Enter goes to row 0, otherwise one row down, always in the
            // account column. In a grid of 5 rows, row 4 leads to 5, which is not below the count,
            // so the cell stays.
            const int row = cur.isValid() ? cur.row() + 1 : 0;
            if (row < m_model->rowCount())
                m_ui.grid->setCurrentIndex(m_model->index(row, 2));
            // The key is consumed on the last row too, so it does not reach the grid or move the
            // focus.
            return true;
        }
    }
    return SystemForm::eventFilter(watched, event);
}

// Posts the row in edit, then applies all pending changes. It is called after each accepted cell
// and again on closing, so it must do no harm with nothing to write: a closed dataset or one
// without changes gives true. False means that the write failed or was aborted.
bool SapAccountsWindow::writeAccounts()
{
    Dataset &trans = DTTABELAS().TRANS;
    if (!trans.isOpen())
        return true;
    // Remembered because applying the updates rereads the rows and can leave the grid without a
    // current cell. Afterwards only its row and column numbers are used, to ask the model for a
    // fresh index.
    const QModelIndex at = m_ui.grid->currentIndex();
    bool ok = true;
    try {
        // An edit still open is not yet among the pending updates, so it has to be posted before
        // they are applied.
        if (trans.state() != Dataset::State::Browse)
            trans.post();
        if (trans.updatesPending())
            trans.applyUpdates();
    } catch (const UpdateAborted &) {
        // No message is shown for an abort; the result alone tells the caller.
        ok = false;
    } catch (const Error &e) {
        Messages::error(e.message());
        ok = false;
    }
    // The grid stays on the cell it was on.
    if (at.isValid() && !m_ui.grid->currentIndex().isValid() && at.row() < m_model->rowCount())
        m_ui.grid->setCurrentIndex(m_model->index(at.row(), at.column()));
    return ok;
}

bool SapAccountsWindow::FormClose()
{
    // A cell still being typed is committed, then everything pending written once more.
    QWidget *editor = QApplication::focusWidget();
    // The focus widget counts only when it lies inside the grid without being the grid. Emitting
    // commitData makes the view store the editor's text through setData, which also queues a
    // write. That one may come after the window has gone, so writeAccounts is called directly
    // below.
    if (editor && editor != m_ui.grid && m_ui.grid->isAncestorOf(editor))
        emit m_ui.grid->itemDelegate()->commitData(editor);
    // A write that fails has said so; the window goes all the same.
    writeAccounts();
    return true;
}

} // namespace zz::tables
