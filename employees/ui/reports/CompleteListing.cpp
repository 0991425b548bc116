/*
 * Lays out two reports on the employees: an identification sheet for each one, and a list of
 * training actions. Both group the rows by employee key, start each employee on a new page, and
 * hang a sub-detail table below, tied by establishment and number. The sheet is one tall detail
 * band filled from top to bottom by a running y position; its texts are functions evaluated for
 * each row, which read lookups and subsidy plans from the caller's rows. The small functions at
 * the top turn stored codes and numbers into printed words.
 */
#include "employees/ui/reports/CompleteListing.h"

#include "platform/Format.h"
#include "shell/ui/EmployeePhoto.h"

#include <QImage>
#include <QSet>

namespace zz::employees {

using namespace report;
using namespace listing;

// Negative figures are shown in brackets instead of with a minus sign, so -12.5 becomes 12.5 with
// two decimals inside brackets. A null value gives an empty text, while a stored zero is printed
// as a number.
QString bracketNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    const double d = v.toDouble();
    return d < 0 ? QStringLiteral("(%1)").arg(Format::number(-d, 2)) : Format::number(d, 2);
}

// Only the exact code S reads as yes. Anything else, including a null or empty value, gives the
// negative word and not a blank.
QString yesNoText(const QVariant &code)
{
    return code.toString() == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// A two-way choice like yesNoText: whatever is not M, an empty code included, takes the second
// word.
QString sexText(const QVariant &code)
{
    return code.toString() == QLatin1String("M") ? QStringLiteral("Masculino") : QStringLiteral("Feminino");
}

// Here an unknown or empty code gives an empty text, so the sheet shows the caption with nothing
// beside it.
QString maritalText(const QVariant &code)
{
    const QString c = code.toString();
    if (c == QLatin1String("S"))
        return QStringLiteral("Solteiro");
    if (c == QLatin1String("C"))
        return QStringLiteral("Casado");
    if (c == QLatin1String("V"))
        return QStringLiteral("Viuvo");
    if (c == QLatin1String("O"))
        return QStringLiteral("Outra Situação");
    if (c == QLatin1String("D"))
        return QStringLiteral("Divorciado");
    return QString();
}

// The letters have their own meaning in each field: C is a cheque here but married in maritalText,
// so the two functions are not interchangeable.
QString paymentText(const QVariant &code)
{
    const QString c = code.toString();
    if (c == QLatin1String("C"))
        return QStringLiteral("Cheque");
    if (c == QLatin1String("D"))
        return QStringLiteral("Dinheiro");
    if (c == QLatin1String("T"))
        return QStringLiteral("Transferência");
    return QString();
}

// Code C selects the citizen card caption; every other value, null included, falls back to the
// identity card.
QString identityNumberCaption(const QVariant &tipoIdent)
{
    return tipoIdent.toString() == QLatin1String("C") ? QStringLiteral("CART.CIDADÃO Nº : ")
                                                      : QStringLiteral("B.I. Nº : ");
}

// Tests the same code as identityNumberCaption, so the two captions change together. Only the
// wording switches between validity and issue: the date printed beside it comes from the same
// field in both cases.
QString identityDateCaption(const QVariant &tipoIdent)
{
    return tipoIdent.toString() == QLatin1String("C") ? QStringLiteral("Dat.Valid.: ") : QStringLiteral("Dat.Emis.: ");
}

// ---- the identification sheet ----

namespace {

// A caption and the text beside it on the sheet; the text is computed for each employee,
// so nothing one employee printed stays for the next.
struct Sheet
{
    // A reference to the report's own band: the helpers add elements straight to it, and a Sheet
    // is only of use while that band exists.
    Band &band;
    // The value starts at x plus the caption width even when the caption is empty. This is how
    // continuation lines are made: the second address line has no caption but keeps the width of
    // 26, so it falls right under the first. Nothing is returned, so elements that need a name or
    // an alignment are added to the band directly.
    void text(const QString &caption, double x, double y, double captionWidth, double valueWidth, TextFunction value)
    {
        if (!caption.isEmpty())
            band.label(caption, QRectF(x, y, captionWidth, 4), kBody);
        band.computed(std::move(value), QRectF(x + captionWidth, y, valueWidth, 4), kHead);
    }
    void field(const QString &caption, const QString &field, double x, double y, double captionWidth, double valueWidth)
    {
        // The field name is captured by copy, because the function runs later, during the layout,
        // when the caller's temporary string is gone.
        text(caption, x, y, captionWidth, valueWidth, [field](const PrintContext &c) { return c.row.text(field); });
    }
    void date(const QString &caption, const QString &field, double x, double y, double captionWidth)
    {
        text(caption, x, y, captionWidth, 18, [field](const PrintContext &c) { return dateText(c.row.value(field)); });
    }
    // A null prints as blank, whereas a stored zero is shown, so a rate of 0 can be told from one
    // that was not filled in.
    void number(const QString &caption, const QString &field, double x, double y, double captionWidth)
    {
        text(caption, x, y, captionWidth, 16, [field](const PrintContext &c) {
            const QVariant v = c.row.value(field);
            return v.isNull() ? QString() : Format::plain(v.toDouble());
        });
    }
    void heading(const QString &caption, double y)
    {
        band.label(caption, QRectF(0, y, 80, 4.5), kTitle).sized(9).font.underline = true;
    }
};

} // namespace

// The order of the statements is the order on paper: each block draws at the current y and then
// moves it on, so inserting a line pushes everything after it down. The functions handed to the
// band keep references to rows, which the caller therefore has to keep alive until the layout
// returns.
PageModel CompleteListing::layout(const ListingRows &rows, const ListingPrint &print)
{
    const QString title = QStringLiteral("Listagem de Funcionários (Completa)");
    if (rows.employees.rowCount() == 0)
        return nothing(title);
    Report rep(title);
    start(rep, print);
    rep.setSource(&rows.employees);
    pageHeader(rep, title, rows, true, print.exporting);
    // One sheet per employee.
    Group &g = rep.addGroup([](const Row &r) { return QVariant(employeeKey(r)); });
    // A change of employee key starts a new page, so the fixed transactions of one employee are
    // not followed by the next sheet on the same page.
    g.breakBefore = Group::Break::Page;

    // This height is provisional: it is replaced by the real one once the last line has been
    // placed.
    Band &det = rep.band(BandType::Detail, 196);
    Sheet s{det};
    const ListingLookups &lk = rows.lookups;
    // Makes a text function that turns a code into its description. One name serves twice, as the
    // column holding the code and as the key of the lookup table. The lookups are held by
    // reference, the name by copy.
    auto look = [&lk](const QString &field) {
        return [&lk, field](const PrintContext &c) { return lk.find(field, c.row.value(field)); };
    };
    // Adapts one of the code-spelling functions above to a row's field, so the same speller can
    // serve several fields.
    auto coded = [](const QString &field, QString (*spell)(const QVariant &)) {
        return [field, spell](const PrintContext &c) { return spell(c.row.value(field)); };
    };

    double y = 1;
    const double step = 4.3;
    s.heading(QStringLiteral("Identificação : "), y);
    // An empty image only reserves the place and the name; the picture itself depends on the row
    // and is put in just before each sheet is printed.
    det.image(QImage(), QRectF(160, 1, 30, 36)).named(QStringLiteral("Foto")).keepAspect = true;
    const QString pathFoto = rows.pathFoto;
    det.beforePrint = [pathFoto](PrintContext &c) {
        const QString file = employeePhotoPath(pathFoto, c.row.text(QStringLiteral("NOMEFOTO")));
        // The image is assigned on every sheet, even when there is no file, because the element is
        // shared by all of them and would otherwise keep the previous employee's photo.
        c.band.element(QStringLiteral("Foto")).image = file.isEmpty() ? QImage() : QImage(file);
        return true;
    };
    y += 5.5;
    s.field(QStringLiteral("CÓDIGO : "), QStringLiteral("CODIGO"), 0, y, 26, 20);
    s.field(QStringLiteral("NOME : "), QStringLiteral("NOME"), 48, y, 12, 95);
    y += step;
    s.field(QStringLiteral("MORADA : "), QStringLiteral("MORADA1"), 0, y, 26, 80);
    y += step;
    s.field(QString(), QStringLiteral("MORADA2"), 0, y, 26, 80);
    y += step;
    s.field(QString(), QStringLiteral("CODPOSTAL"), 0, y, 26, 18);
    // The town is not read from the employee's row: it is the description looked up for the postal
    // code printed on its left.
    s.text(QStringLiteral("LOCALIDADE : "), 48, y, 22, 60, look(QStringLiteral("CODPOSTAL")));
    y += step;
    // Trimming removes the joining space when the prefix or the number is empty, so a number alone
    // starts at the left edge of its box.
    s.text(QStringLiteral("TELEFONE : "), 0, y, 26, 34, [](const PrintContext &c) {
        return (c.row.text(QStringLiteral("INDICATIVO")) + QLatin1Char(' ') + c.row.text(QStringLiteral("TELEFONE")))
            .trimmed();
    });
    s.field(QStringLiteral("E-MAIL : "), QStringLiteral("EMAIL"), 62, y, 15, 60);
    y += step;
    // The identity document: its captions follow its kind.
    det.computed([](const PrintContext &c) { return identityNumberCaption(c.row.value(QStringLiteral("TIPO_IDENT"))); },
                 QRectF(0, y, 30, 4), kBody)
        .named(QStringLiteral("QRLabelBI"));
    det.field(QStringLiteral("BINRO"), QRectF(30, y, 30, 4), kHead, FieldFormat::Text);
    det.computed([](const PrintContext &c) { return identityDateCaption(c.row.value(QStringLiteral("TIPO_IDENT"))); },
                 QRectF(62, y, 18, 4), kBody)
        .named(QStringLiteral("QRLabelDataBI"));
    det.computed([](const PrintContext &c) { return dateText(c.row.value(QStringLiteral("BIDATEMI"))); },
                 QRectF(80, y, 18, 4), kHead);
    det.field(QStringLiteral("BIEMIPOR"), QRectF(100, y, 12, 4), kHead, FieldFormat::Text);
    y += step;
    s.field(QStringLiteral("BENEFICIÁRIO Nº : "), QStringLiteral("BENEFICIARIO"), 0, y, 30, 30);
    s.field(QStringLiteral("CONTRIB. Nº : "), QStringLiteral("CONTRIB"), 62, y, 22, 30);
    y += step;
    s.date(QStringLiteral("DATA NASCIMENTO : "), QStringLiteral("DATANASC"), 0, y, 30);
    s.field(QStringLiteral("CARTÃO Nº : "), QStringLiteral("CARTAONRO"), 62, y, 22, 30);
    y += step;
    s.text(QStringLiteral("ESTADO CIVIL : "), 0, y, 30, 28, coded(QStringLiteral("ESTADOCIVIL"), maritalText));
    s.text(QStringLiteral("SEXO : "), 62, y, 22, 20, coded(QStringLiteral("SEXO"), sexText));
    s.text(QStringLiteral("REFORMADO ? "), 110, y, 22, 10, coded(QStringLiteral("REFORMADO"), yesNoText));
    y += step;
    s.text(QStringLiteral("DEFICIENTE : "), 0, y, 30, 10, coded(QStringLiteral("DEFICIENTE"), yesNoText));
    s.text(QStringLiteral("1º EMPREGO : "), 62, y, 22, 10, coded(QStringLiteral("PRIMEMPREGO"), yesNoText));
    s.text(QStringLiteral("MAIORIDADE : "), 110, y, 22, 10, coded(QStringLiteral("MAIORIDADE"), yesNoText));
    y += step + 1.5;

    s.heading(QStringLiteral("Descontos Legais : "), y);
    y += 5.5;
    s.field(QStringLiteral("CÓDIGO FISCAL : "), QStringLiteral("CODFISCAL"), 0, y, 30, 10);
    // No caption and no caption width: the description starts at 42, just after the code's box,
    // which ends at 40. The same pairing of code and description is repeated for the other codes
    // of this block.
    s.text(QString(), 42, y, 0, 60, look(QStringLiteral("CODFISCAL")));
    s.number(QStringLiteral("% DEFICIÊNCIA : "), QStringLiteral("PRCDEFICIENTE"), 110, y, 28);
    y += step;
    s.field(QStringLiteral("Nº DE TITULARES"), QStringLiteral("TITULARES"), 0, y, 30, 10);
    s.field(QStringLiteral("Nº DEPENDENTES : "), QStringLiteral("DEPENDENTES"), 62, y, 30, 10);
    s.field(QStringLiteral("C/ Mais 60% Defic. : "), QStringLiteral("DEF60PRC"), 110, y, 28, 10);
    y += step;
    s.field(QStringLiteral("CÓDIGO I.R.S. : "), QStringLiteral("CODIRS"), 0, y, 30, 10);
    s.text(QString(), 42, y, 0, 60, look(QStringLiteral("CODIRS")));
    s.number(QStringLiteral("TAXA FIXA I.R.S.(%) : "), QStringLiteral("TAXFIXIRS"), 110, y, 32);
    y += step;
    s.field(QStringLiteral("CAIXA PREVID. : "), QStringLiteral("CXAPREV"), 0, y, 30, 10);
    s.text(QString(), 42, y, 0, 100, look(QStringLiteral("CXAPREV")));
    y += step;
    s.field(QStringLiteral("SINDICATO : "), QStringLiteral("SINDICATO"), 0, y, 30, 10);
    s.text(QString(), 42, y, 0, 100, look(QStringLiteral("SINDICATO")));
    y += step + 1.5;

    s.heading(QStringLiteral("Contracto c/ Empresa : "), y);
    y += 5.5;
    s.date(QStringLiteral("INIC.CONTRACTO : "), QStringLiteral("DATINICONTRACTO"), 0, y, 30);
    s.date(QStringLiteral("FIM CONTRACTO : "), QStringLiteral("DATFIMCONTRACTO"), 62, y, 30);
    s.date(QStringLiteral("ENT.EFECTIVIDAD. : "), QStringLiteral("ENTREFECTIVO"), 124, y, 30);
    y += step;
    s.date(QStringLiteral("FIM 1º EMPREGO : "), QStringLiteral("DATFIMPRIMEMPR"), 0, y, 30);
    s.date(QStringLiteral("ÚLT.PROMOÇÃO : "), QStringLiteral("DATULTPROMOCAO"), 62, y, 30);
    s.date(QStringLiteral("DATA ADMISSÃO : "), QStringLiteral("DATADMISSAO"), 124, y, 30);
    y += step;
    s.field(QStringLiteral("DIAS TRAB.SEM. : "), QStringLiteral("DIASSEMANA"), 0, y, 30, 10);
    s.number(QStringLiteral("HORAS TRAB.SEM. : "), QStringLiteral("HORASSEMANA"), 62, y, 30);
    s.field(QStringLiteral("DIAS DE FERIAS : "), QStringLiteral("DIASFERIAS"), 124, y, 30, 10);
    y += step;
    s.field(QStringLiteral("TIPO CONTRACTO : "), QStringLiteral("TIPOCONTRACTO"), 0, y, 30, 10);
    s.field(QStringLiteral("REG.DUR.TRABAL.: "), QStringLiteral("REGDURTRAB"), 62, y, 30, 10);
    s.field(QStringLiteral("SITUAC. LEI 20/98 : "), QStringLiteral("LEI2098"), 124, y, 30, 10);
    y += step;
    s.field(QStringLiteral("TIPO REM. : "), QStringLiteral("TIPOFUNC"), 0, y, 30, 10);
    s.number(QStringLiteral("TAXA IVA (%) : "), QStringLiteral("TAXAIVA"), 62, y, 30);
    s.text(QStringLiteral("FORMA PAGAM. : "), 124, y, 30, 30, coded(QStringLiteral("FORMAPAG"), paymentText));
    y += step + 1.5;

    s.heading(QStringLiteral("Classificação : "), y);
    y += 5.5;
    // Each pair is a caption and the column holding the code. The column name is also used to look
    // up the description, so it has to be a name the lookups know for a description to appear.
    const QList<QPair<QString, QString>> classes{{QStringLiteral("HABIL.LITERÁRIAS : "), QStringLiteral("HABILLITER")},
                                                 {QStringLiteral("PROFISSÃO : "), QStringLiteral("PROFISSAO")},
                                                 {QStringLiteral("SIT.PROFISSÃO : "), QStringLiteral("SITPROFISSAO")},
                                                 {QStringLiteral("NIVEL.QUALIF. : "), QStringLiteral("NIVELQUALIF")},
                                                 {QStringLiteral("CATEGORIA : "), QStringLiteral("CATEGORIA")},
                                                 {QStringLiteral("DEPARTAMENTO : "), QStringLiteral("DEPART")},
                                                 {QStringLiteral("SECTOR : "), QStringLiteral("SECTOR")},
                                                 {QStringLiteral("SITUAC.EMPRESA : "), QStringLiteral("SITEMPRESA")},
                                                 {QStringLiteral("BANCO : "), QStringLiteral("BANCO")},
                                                 {QStringLiteral("NACIONALIDADE : "), QStringLiteral("NACIONALIDADE")},
                                                 {QStringLiteral("TURNO : "), QStringLiteral("TURNO")},
                                                 {QStringLiteral("CENTRO CUSTO : "), QStringLiteral("CCUSTO")}};
    // Fills two columns from left to right. The remainder picks the side and the integer division
    // picks the line: entry 5, the department, goes to x = 96 on the third line, 8.6 below the
    // start. Within a column the code takes 30 to 44 and its description 45 to 95, just short of
    // the second column.
    for (int i = 0; i < classes.size(); ++i) {
        const double x = (i % 2) * 96;
        const double yy = y + (i / 2) * step;
        s.field(classes[i].first, classes[i].second, x, yy, 30, 14);
        s.text(QString(), x + 45, yy, 0, 50, look(classes[i].second));
    }
    // Six lines for the twelve entries above. The number is fixed, so a thirteenth entry would
    // need seven or it would run into the account line.
    y += 6 * step;
    s.field(QStringLiteral("N.I.B. : "), QStringLiteral("BANCOCONTA"), 0, y, 30, 60);
    y += step + 1.5;

    // The subsidy plan: periods 1 to 6 of holiday and Christmas.
    s.heading(QStringLiteral("Subsídio de Férias : "), y);
    // Holiday and Christmas plans stand side by side, the second shifted by 96. The Sheet heading
    // always starts at the left edge, which is why this one is written out with the same font
    // settings.
    det.label(QStringLiteral("Subsídio de Natal : "), QRectF(96, y, 80, 4.5), kTitle).sized(9).font.underline = true;
    y += 5.5;
    det.label(QStringLiteral("DATA PROCESSAMENTO"), QRectF(8, y, 40, 4), kBody);
    det.label(QStringLiteral("DUODÉCIMOS"), QRectF(50, y, 25, 4), kBody);
    det.label(QStringLiteral("DATA PROCESSAMENTO"), QRectF(104, y, 40, 4), kBody);
    det.label(QStringLiteral("DUODÉCIMOS"), QRectF(146, y, 25, 4), kBody);
    y += step;
    // Makes the text function for one cell of the subsidy plan. The plan lives in a separate row
    // set, so the employee's plan row is searched for each cell when it is printed.
    auto plan = [&rows](const QString &field, bool isDate) {
        return [&rows, field, isDate](const PrintContext &c) {
            const int r = rows.planOf(c.row);
            // A negative index means that the employee has no plan: the cells stay blank while the
            // period numbers and captions are still printed.
            if (r < 0)
                return QString();
            const Row p(&rows.plans, r);
            const QVariant v = p.value(field);
            if (v.isNull())
                return QString();
            return isDate ? dateText(v) : QString::number(v.toInt());
        };
    };
    for (int n = 1; n <= 6; ++n) {
        const double yy = y + (n - 1) * step;
        det.label(QStringLiteral("%1º").arg(n), QRectF(0, yy, 7, 4), kBody);
        det.computed(plan(QStringLiteral("P%1_DATAPROC").arg(n), true), QRectF(8, yy, 25, 4), kHead);
        det.computed(plan(QStringLiteral("P%1_DUODECIM").arg(n), false), QRectF(50, yy, 12, 4), kHead)
            .aligned(Align::Right);
        det.label(QStringLiteral("%1º").arg(n), QRectF(96, yy, 7, 4), kBody);
        det.computed(plan(QStringLiteral("P%1_NATDATAPROC").arg(n), true), QRectF(104, yy, 25, 4), kHead);
        det.computed(plan(QStringLiteral("P%1_NATDUODECIM").arg(n), false), QRectF(146, yy, 12, 4), kHead)
            .aligned(Align::Right);
    }
    y += 6 * step + 1.5;

    s.heading(QStringLiteral("Transacções Fixas : "), y);
    y += 5.5;
    // These captions belong to the employee's sheet, not to the table below, so they appear once
    // per sheet and also when there are no fixed transactions. Their x positions have to match
    // those of the table's columns.
    det.label(QStringLiteral("TRANSACÇÃO"), QRectF(0, y, 50, 4), kHead);
    det.label(QStringLiteral("TIPO"), QRectF(52, y, 10, 4), kHead);
    det.label(QStringLiteral("HORAS"), QRectF(64, y, 20, 4), kHead).aligned(Align::Right);
    det.label(QStringLiteral("DIAS"), QRectF(86, y, 18, 4), kHead).aligned(Align::Right);
    det.label(QStringLiteral("( % )"), QRectF(106, y, 20, 4), kHead).aligned(Align::Right);
    det.label(QStringLiteral("QTD."), QRectF(128, y, 20, 4), kHead).aligned(Align::Right);
    det.label(QStringLiteral("VALOR €"), QRectF(150, y, 30, 4), kHead).aligned(Align::Right);
    y += 4.5;
    // The band is cut to the space actually used, so the transactions begin directly below their
    // captions. With the present steps y ends at about 192.2 instead of the 196 given at the
    // start; added lines are taken into account by themselves.
    det.height = y;

    // The rows are tied to the employee by both establishment and number. With the number alone,
    // employees of different establishments sharing a number would get each other's transactions.
    SubDetail &sd = rep.addSubDetail(
        &rows.fixed, 4.2,
        {{QStringLiteral("ESTABEL"), QStringLiteral("ESTABEL")}, {QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
    Band &ln = sd.band();
    right(ln.field(QStringLiteral("TRSNRO"), QRectF(0, 0, 10, 4), kBody, FieldFormat::Integer));
    ln.field(QStringLiteral("DESCRED"), QRectF(12, 0, 38, 4), kBody, FieldFormat::Text);
    ln.field(QStringLiteral("TIPO"), QRectF(52, 0, 10, 4), kBody, FieldFormat::Text);
    // Hours, percentage and quantity go through bracketNumber, so negatives show in brackets; days
    // and value use the report's own number and money formats.
    right(ln.computed([](const PrintContext &c) { return bracketNumber(c.row.value(QStringLiteral("HORAS"))); },
                      QRectF(64, 0, 20, 4), kBody));
    right(ln.field(QStringLiteral("DIAS"), QRectF(86, 0, 18, 4), kBody, FieldFormat::Number));
    right(ln.computed([](const PrintContext &c) { return bracketNumber(c.row.value(QStringLiteral("PERC"))); },
                      QRectF(106, 0, 20, 4), kBody));
    right(ln.computed([](const PrintContext &c) { return bracketNumber(c.row.value(QStringLiteral("QTD"))); },
                      QRectF(128, 0, 20, 4), kBody));
    right(ln.field(QStringLiteral("VALOR"), QRectF(150, 0, 30, 4), kBody, FieldFormat::Money));

    pageFooter(rep, print);
    return rep.layout();
}

// ---- training actions ----

PageModel TrainingListing::layout(const ListingRows &rows, const ListingPrint &print)
{
    // This text names the report and is passed on when there is nothing to print; the heading on
    // the page itself is a different one.
    const QString title = QStringLiteral("Listagem de Funcionários (Completa)");
    // Only the employees with training actions are printed at all.
    QSet<EmployeeKey> withActions;
    // An employee with several actions is held once in the set, so the number of actions has no
    // effect on how often the employee is listed.
    for (int r = 0; r < rows.training.rowCount(); ++r)
        withActions.insert(employeeKey(Row(&rows.training, r)));
    // A reduced copy of the employees with just the columns used below: the two that link the
    // actions and the name for the header. Another employee field in the header would have to be
    // copied here first.
    VectorRowSource people({QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    // Walking the employees, and not the set, keeps their order, and leaves out actions whose
    // employee is not among the selected rows.
    for (int r = 0; r < rows.employees.rowCount(); ++r) {
        const Row e(&rows.employees, r);
        if (withActions.contains(employeeKey(e)))
            people.addRow({e.value(QStringLiteral("ESTABEL")), e.value(QStringLiteral("CODIGO")),
                           e.value(QStringLiteral("NOME"))});
    }
    // Covers both an empty selection and a selection in which nobody has an action.
    if (people.rowCount() == 0)
        return nothing(title);

    Report rep(title);
    start(rep, print);
    // The report reads from the local copy, which stays alive until the layout at the end of this
    // method.
    rep.setSource(&people);
    Band &h = rep.band(BandType::PageHeader, 10);
    h.visible = !print.exporting;
    h.label(QStringLiteral("FORMAÇÃO"), QRectF(0, 0, kWidth, 7), kTitle).aligned(Align::Center);
    h.line({0, 9}, {kWidth, 9});

    // There is no detail band here: each employee row only opens a group, whose header shows the
    // person and the column captions, and the actions follow as sub-detail lines.
    Group &g = rep.addGroup([](const Row &r) { return QVariant(employeeKey(r)); });
    g.breakBefore = Group::Break::Page;
    // The upper part identifies the employee and the lower part, from 13 down, holds the captions
    // of the actions. They sit in the group header so that they are printed again for each
    // employee, above columns at the same x positions.
    Band &gh = g.header(19);
    gh.label(QStringLiteral("Nº do Colaborador : "), QRectF(0, 1, 35, 5), kBody);
    right(gh.field(QStringLiteral("CODIGO"), QRectF(35, 1, 15, 5), kHead, FieldFormat::Integer));
    right(gh.field(QStringLiteral("ESTABEL"), QRectF(52, 1, 10, 5), kHead, FieldFormat::Integer));
    gh.label(QStringLiteral("Nome do Colaborador : "), QRectF(0, 6, 35, 5), kBody);
    gh.field(QStringLiteral("NOME"), QRectF(35, 6, 120, 5), kHead, FieldFormat::Text);
    gh.label(QStringLiteral("Nome da Acção"), QRectF(0, 13, 50, 5), kHead);
    gh.label(QStringLiteral("Duaração (Hrs)"), QRectF(52, 13, 22, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("Entidade Formadora"), QRectF(77, 13, 45, 5), kHead);
    gh.label(QStringLiteral("Mês/Ano"), QRectF(124, 13, 15, 5), kHead);
    gh.label(QStringLiteral("% Classificação"), QRectF(140, 13, 22, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("Observações"), QRectF(164, 13, 26, 5), kHead);
    gh.line({0, 18.5}, {kWidth, 18.5});

    // The same two-column link as on the identification sheet, here picking each employee's
    // training actions.
    SubDetail &sd = rep.addSubDetail(
        &rows.training, 4.5,
        {{QStringLiteral("ESTABEL"), QStringLiteral("ESTABEL")}, {QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
    Band &ln = sd.band();
    ln.field(QStringLiteral("NOMEACCAO"), QRectF(0, 0, 50, 4.5), kBody, FieldFormat::Text);
    right(ln.field(QStringLiteral("TEMPO"), QRectF(52, 0, 22, 4.5), kBody, FieldFormat::Integer));
    ln.field(QStringLiteral("ENTIDADE_FORM"), QRectF(77, 0, 45, 4.5), kBody, FieldFormat::Text);
    // Month and year are two stored fields joined for one column: 3 and 2024 print as 3/2024,
    // without a leading zero being added.
    ln.computed(
        [](const PrintContext &c) {
            return c.row.text(QStringLiteral("MES")) + QLatin1Char('/') + c.row.text(QStringLiteral("ANO"));
        },
        QRectF(124, 0, 15, 4.5), kBody);
    right(ln.field(QStringLiteral("CLASSIF"), QRectF(140, 0, 22, 4.5), kBody, FieldFormat::Integer));
    ln.field(QStringLiteral("OBSERV"), QRectF(164, 0, 26, 4.5), kBody, FieldFormat::Text);

    pageFooter(rep, print);
    return rep.layout();
}

} // namespace zz::employees
