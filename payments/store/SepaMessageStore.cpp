#include "payments/store/SepaMessageStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "payments/store/TransferHashStore.h"
#include "platform/Error.h"
#include "platform/FileModes.h"
#include "platform/Money.h"
#include "platform/Nib.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/XmlBytes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

namespace zz::payments {

namespace {

constexpr qint64 kBlock = 1 << 20;

const QString kNs = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.02");

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

struct Address
{
    QString nome, morada1, morada2, codPostal, locality;
};

struct Line
{
    int funcNro = 0;
    double valor = 0;
    bool found = false;
    QString nome, contrib, conta;
    Address address;
    bool bankFound = false;
    QString bic, bankName;
    Address bankAddress;
};

class Writer
{
public:
    Writer() : w(XmlBytes::LineEnd::Lf, kBlock + kBlock / 4) {}

    void start(const char *name) { w.start(name); }
    void end() { w.end(); }
    void text(const char *name, const QString &value) { w.element(name, value); }
    void empty(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            w.empty(n);
    }
    void address(const Address &a)
    {
        start("PstlAdr");
        text("AdrTp", QStringLiteral("ADDR"));
        text("AdrLine", strReplace(a.nome));
        text("StrtNm", strReplace(a.morada1 + QLatin1Char(' ') + a.morada2));
        empty({"BldgNb"});
        text("PstCd", QString(a.codPostal).remove(QLatin1Char('-')));
        text("TwnNm", strReplace(a.locality));
        empty({"CtrySubDvsn"});
        text("Ctry", QStringLiteral("PT"));
        end();
    }

    XmlBytes w;
};

Address addressOf(const NativeQuery &q, int from)
{
    return {rightTrimmed(q.text(from)), rightTrimmed(q.text(from + 1)), rightTrimmed(q.text(from + 2)),
            rightTrimmed(q.text(from + 3)), rightTrimmed(q.text(from + 4))};
}

Address addressOf(const QSqlQuery &q, int from)
{
    return {rightTrimmed(q.value(from).toString()), rightTrimmed(q.value(from + 1).toString()),
            rightTrimmed(q.value(from + 2).toString()), rightTrimmed(q.value(from + 3).toString()),
            rightTrimmed(q.value(from + 4).toString())};
}

} // namespace

QString interfacesFolder() { return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Interfaces\\")); }

QString sepaInitiatorId(QString *error)
{
    const QString id = setting(QStringLiteral("SepaIdentificacao"), QString()).trimmed();
    bool digits = id.size() == 11;
    for (QChar c : id)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits) {
        if (error)
            *error = QStringLiteral("A identificação da empresa para o SEPA (SepaIdentificacao em %1) não está "
                                    "definida ou não tem 11 dígitos")
                         .arg(settingsFile());
        return QString();
    }
    return id;
}

QString checkSepaBank(Database &db, int banco)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT NOME, NIB, IBAN, BIC, BBAN FROM BANCOS WHERE CODIGO = ?"), {banco});
    if (!q.next())
        return QStringLiteral("Banco Inexistente !!!");
    const QString name = rightTrimmed(q.value(0).toString());
    const char *const missing[] = {" não tem NIB definido", " não tem IBAN definido", " não tem BIC definido",
                                   " não tem BBAN definido"};
    for (int i = 0; i < 4; ++i)
        if (q.value(i + 1).toString().trimmed().isEmpty())
            return QStringLiteral("Banco ") + name + QString::fromUtf8(missing[i]);
    const qsizetype bic = q.value(3).toString().trimmed().size();
    if (bic != 8 && bic != 11)
        return QStringLiteral("Banco ") + name + QStringLiteral(" tem BIC inválido");
    if (!Nib::ibanValid(q.value(2).toString().trimmed()))
        return QStringLiteral("Banco ") + name + QStringLiteral(" tem IBAN inválido");
    return QString();
}

QString strReplace(const QString &text)
{
    // At most two characters for one ("º" -> "o."): the room made once, filled in place.
    QString out(text.size() * 2, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    const auto two = [&to](char16_t a, char16_t b) {
        *to++ = a;
        *to++ = b;
    };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'&': *to++ = u'e'; break;
        case u'<':
        case u'>': break;
        case u'ç': *to++ = u'c'; break;
        case u'Ç': *to++ = u'C'; break;
        case u'ã':
        case u'á':
        case u'à':
        case u'â': *to++ = u'a'; break;
        case u'Ã':
        case u'Á':
        case u'À':
        case u'Â': *to++ = u'A'; break;
        case u'é':
        case u'ê': *to++ = u'e'; break;
        case u'É':
        case u'Ê': *to++ = u'E'; break;
        case u'í': *to++ = u'i'; break;
        case u'Í': *to++ = u'I'; break;
        case u'ó':
        case u'õ':
        case u'ô': *to++ = u'o'; break;
        case u'Ó':
        case u'Õ':
        case u'Ô': *to++ = u'O'; break;
        case u'º': two(u'o', u'.'); break;
        case u'ª': two(u'a', u'.'); break;
        default: *to++ = c;
        }
    }
    out.truncate(to - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

QString sepaAmount(double value)
{
    QString s = Money::toFixed(value, 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString endToEndId(const QString &year, int month, int estabel, int funcNro)
{
    return QStringLiteral("PT02-%1-%2%3%4")
        .arg(year)
        .arg(month)
        .arg(estabel == 1 ? QStringLiteral("-KTAV ") : QStringLiteral("-KDUR "))
        .arg(funcNro);
}

SepaResult writeSepaMessage(Database &db, const SepaRequest &rq, const Progress &progress)
{
    SepaResult res;
    const PayListRequest &lr = rq.list;
    res.error = checkSepaBank(db, lr.banco);
    if (!res.error.isEmpty())
        return res;
    if (rq.initiatorId.size() != 11) {
        sepaInitiatorId(&res.error);
        return res;
    }
    res.fileName = QStringLiteral("PT02_PAYROLL_%1_%2.XML").arg(lr.estabel).arg(rq.dataValor.toString(QStringLiteral("yyyyMMdd")));
    res.path = safeJoin(rq.folder, res.fileName);
    if (res.path.isEmpty() || !rq.dataValor.isValid()) {
        res.error = QStringLiteral("Nome de ficheiro inválido: ") + res.fileName;
        return res;
    }
    makeFolder(rq.folder, FileAccess::of(rootFolder()));

    // One transaction under the lock of TRANSFBNC: the number, the list, the digest row and
    // the booking stand or fall together, and no second clerk draws the same number.
    Transaction t(db);
    db.exec(db.dialect().lockForWrite(QStringLiteral("TRANSFBNC")));
    res.number = db.scalar(QStringLiteral("SELECT MAX(DOCNRO) AS DOCNRO FROM TRANSFBNC WHERE BANCO = ?"), {lr.banco}).toInt() + 1;
    const PayListResult list = rebuildPayList(db, lr, progress);
    res.leftOut = list.leftOut;
    if (!list.ok()) {
        res.error = list.error;
        return res;
    }

    // The list's rows with their employees, the employees' banks and the localities.
    std::vector<Line> lines;
    lines.reserve(static_cast<size_t>(list.written));
    NativeQuery q(
        db,
        QStringLiteral("SELECT D.FUNCNRO, D.VALOR, F.CODIGO, F.NOME, F.CONTRIB, F.BANCOCONTA, "
                       "F.NOME, F.MORADA1, F.MORADA2, F.CODPOSTAL, PF.DESIGNACAO, "
                       "B.CODIGO, B.BIC, B.NOME, B.NOME, B.MORADA1, B.MORADA2, B.CODPOSTAL, PB.DESIGNACAO "
                       "FROM PAGAMDET D "
                       "LEFT JOIN FUNC F ON F.ESTABEL = D.ESTABEL AND F.CODIGO = D.FUNCNRO "
                       "LEFT JOIN BANCOS B ON B.CODIGO = F.BANCO2 "
                       "LEFT JOIN SQSSALSTANDARD.CODPOSTAL PF ON PF.CODIGO = F.CODPOSTAL "
                       "LEFT JOIN SQSSALSTANDARD.CODPOSTAL PB ON PB.CODIGO = B.CODPOSTAL "
                       "WHERE D.ANO = ? AND D.MES = ? AND D.ESTABEL = ? AND D.TIPOPAG = 'T' ORDER BY D.FUNCNRO"),
        {lr.year, lr.month, lr.estabel});
    while (q.next()) {
        Line l;
        l.funcNro = q.intValue(0);
        l.valor = q.doubleValue(1);
        l.found = !q.isNull(2);
        l.nome = rightTrimmed(q.text(3));
        l.contrib = q.text(4).trimmed();
        l.conta = rightTrimmed(q.text(5));
        l.address = addressOf(q, 6);
        l.bankFound = !q.isNull(11);
        l.bic = q.text(12).trimmed();
        l.bankName = rightTrimmed(q.text(13));
        l.bankAddress = addressOf(q, 14);
        lines.push_back(std::move(l));
    }
    if (lines.empty()) {
        res.emptyList = true;
        res.error = QStringLiteral("Não foram encontrados movimentos");
        return res;
    }
    for (const Line &l : lines) {
        if (!l.found) {
            res.error = QStringLiteral("Funcionário Inexistente ") + QString::number(l.funcNro);
            return res;
        }
        if (!l.bankFound) {
            res.error = QStringLiteral("Funcionário não tem banco associado. ") + QString::number(l.funcNro);
            return res;
        }
        if (l.conta.size() != 21) {
            res.error = QStringLiteral("Nº de Digitos do NIB Errado, Func.Nº : ") + QString::number(l.funcNro);
            return res;
        }
    }
    QSqlQuery e = db.query(QStringLiteral("SELECT E.NOME, E.MORADA1, E.MORADA2, E.CODPOSTAL, P.DESIGNACAO FROM ESTABEL E "
                                          "LEFT JOIN SQSSALSTANDARD.CODPOSTAL P ON P.CODIGO = E.CODPOSTAL WHERE E.CODIGO = ?"),
                           {lr.estabel});
    const Address estab = e.next() ? addressOf(e, 0) : Address{};
    QSqlQuery b = db.query(QStringLiteral("SELECT B.IBAN, B.BBAN, B.BIC, B.NOME, B.MORADA1, B.MORADA2, B.CODPOSTAL, "
                                          "P.DESIGNACAO FROM BANCOS B LEFT JOIN SQSSALSTANDARD.CODPOSTAL P "
                                          "ON P.CODIGO = B.CODPOSTAL WHERE B.CODIGO = ?"),
                           {lr.banco});
    if (!b.next()) {
        res.error = QStringLiteral("Banco Inexistente !!!");
        return res;
    }
    QString debtorBic = b.value(2).toString().trimmed();
    if (debtorBic.size() == 8)
        debtorBic += QStringLiteral("XXX");
    const Address debtorBank = addressOf(b, 3);

    QTemporaryFile tmp(rq.folder + QStringLiteral("/.") + res.fileName + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) {
        res.error = QStringLiteral("Não foi possível criar o ficheiro %1: %2").arg(res.path, tmp.errorString());
        return res;
    }
    const QString number = QString::number(res.number);
    const QString valor = rq.dataValor.toString(QStringLiteral("yyyy-MM-dd"));
    {
        // The message is put together in memory and written to the file a block at a time.
        Writer x;
        XmlBytes &w = x.w;
        bool written = true;
        // The digest is taken of the blocks as they are written, not of the file read back.
        QCryptographicHash sha1(QCryptographicHash::Sha1);
        const auto flush = [&w, &tmp, &written, &sha1] {
            if (w.size() > 0 && tmp.write(w.bytes()) != w.size())
                written = false;
            sha1.addData(w.bytes());
            w.dropWritten();
        };
        w.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        w.start("Document");
        w.attribute("xmlns:ns", kNs);
        w.attribute("xmlns", kNs);
        w.attribute("xmlns:xsi", u"http://www.w3.org/2001/XMLSchema-instance");
        x.start("pain.001.001.02");
        x.start("GrpHdr");
        x.text("MsgId", number);
        x.text("CreDtTm", rq.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        x.text("NbOfTxs", QString::number(lines.size()));
        x.text("Grpg", QStringLiteral("GRPD"));
        x.start("InitgPty");
        x.text("Nm", strReplace(estab.nome));
        x.address(estab);
        x.start("Id");
        x.start("PrvtId");
        x.start("OthrId");
        x.text("Id", rq.initiatorId);
        x.end();
        x.end();
        x.end();
        x.end(); // InitgPty
        x.end(); // GrpHdr
        x.start("PmtInf");
        x.text("PmtInfId", number);
        x.text("PmtMtd", QStringLiteral("TRF"));
        x.start("PmtTpInf");
        x.text("InstrPrty", QStringLiteral("NORM"));
        x.start("SvcLvl");
        x.text("Cd", QStringLiteral("SEPA"));
        x.end();
        x.text("CtgyPurp", QStringLiteral("SALA"));
        x.end();
        x.text("ReqdExctnDt", valor);
        x.text("PoolgAdjstmntDt", valor);
        x.start("Dbtr");
        x.text("Nm", strReplace(estab.nome));
        x.address(estab);
        x.end();
        x.start("DbtrAcct");
        x.start("Id");
        x.text("IBAN", b.value(0).toString().trimmed());
        x.text("BBAN", b.value(1).toString().trimmed());
        x.text("Ccy", QStringLiteral("EUR"));
        x.end();
        x.end();
        x.start("DbtrAgt");
        x.start("FinInstnId");
        x.text("BIC", debtorBic);
        x.text("Nm", strReplace(debtorBank.nome));
        x.address(debtorBank);
        x.end();
        x.end();
        x.text("ChrgBr", QStringLiteral("SLEV"));
        for (const Line &l : lines) {
            x.start("CdtTrfTxInf");
            x.start("PmtId");
            x.text("EndToEndId", endToEndId(lr.year, lr.month, lr.estabel, l.funcNro));
            x.end();
            x.start("Amt");
            w.start("InstdAmt");
            w.attribute("Ccy", "EUR");
            w.characters(sepaAmount(l.valor));
            w.end();
            x.end();
            x.empty({"ChqMtrtyDt"});
            x.start("IntrmyAgt1");
            x.start("FinInstnId");
            x.empty({"BIC", "Nm"});
            x.start("PstlAdr");
            x.empty({"AdrLine", "StrtNm", "BldgNb", "PstCd", "TwnNm", "CtrySubDvsn", "Ctry"});
            x.end();
            x.end();
            x.end();
            x.start("IntrmyAgt1Acct");
            x.start("Id");
            x.empty({"IBAN", "BBAN"});
            x.end();
            x.end();
            x.start("CdtrAgt");
            x.start("FinInstnId");
            x.text("BIC", l.bic);
            x.text("Nm", l.bankName);
            x.address(l.bankAddress);
            x.end();
            x.end();
            x.start("Cdtr");
            x.text("Nm", strReplace(l.nome));
            x.start("PstlAdr");
            x.text("AdrTp", QStringLiteral("ADDR"));
            x.empty({"AdrLine"});
            x.text("StrtNm", strReplace(l.address.morada1 + QLatin1Char(' ') + l.address.morada2));
            x.empty({"BldgNb"});
            x.text("PstCd", QString(l.address.codPostal).remove(QLatin1Char('-')));
            x.text("TwnNm", strReplace(l.address.locality));
            x.empty({"CtrySubDvsn"});
            x.text("Ctry", QStringLiteral("PT"));
            x.end();
            x.start("Id");
            x.text("TaxIdNb", QStringLiteral("PT") + l.contrib);
            x.end();
            x.end(); // Cdtr
            x.start("CdtrAcct");
            x.start("Id");
            x.text("IBAN", QStringLiteral("PT50") + l.conta);
            x.text("BBAN", QStringLiteral("PT %1 %2 %3").arg(l.conta.left(8), l.conta.mid(8, 11), l.conta.mid(19, 2)));
            x.end();
            x.end();
            x.start("UltmtCdtr");
            x.empty({"Nm"});
            x.start("PstlAdr");
            x.empty({"StrtNm", "BldgNb", "PstCd", "TwnNm", "CtrySubDvsn", "Ctry"});
            x.end();
            x.end();
            x.start("RgltryRptg");
            x.start("RgltryDtls");
            x.empty({"Cd"});
            x.end();
            x.end();
            x.start("RmtInf");
            x.text("Ustrd", QStringLiteral("PAGAMENTO DE ORDENADOS/SUBSIDIOS"));
            x.end();
            x.end(); // CdtTrfTxInf
            if (w.size() >= kBlock)
                flush();
        }
        x.end(); // PmtInf
        x.end(); // pain.001.001.02
        w.endDocument();
        flush();
        if (w.hasError() || !written || !tmp.flush()) {
            res.error = QStringLiteral("Erro ao escrever o ficheiro %1: %2").arg(res.path, tmp.errorString());
            return res;
        }
        res.digest = QString::fromLatin1(sha1.result().toHex().toUpper());
    }
    tmp.close();
    res.transactions = static_cast<int>(lines.size());
    insertTransferHash(db, res.fileName, lr.dataProc, res.digest);
    db.exec(QStringLiteral("INSERT INTO TRANSFBNC (BANCO, DATDOC, UTILIZADOR) VALUES (?, ?, ?)"),
            {lr.banco, QDateTime(lr.dataProc, QTime(0, 0)), rq.util});
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(res.path).constData()) != 0) {
        res.error = QStringLiteral("Não foi possível gravar o ficheiro %1").arg(res.path);
        return res;
    }
    tmp.setAutoRemove(false);
    t.commit();
    return res;
}

} // namespace zz::payments
