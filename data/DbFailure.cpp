/*
 * Turns a driver's error into a kind the program can act on, and that kind into a Portuguese
 * sentence. The classifier follows one of two paths, SQLite result codes or PostgreSQL SQLSTATE,
 * and on both it searches the message text for some failures the code may not identify. For a
 * duplicate key it also pulls the column names out of the message. An error that matches nothing
 * stays Other, for which the text function shows the server's own words.
 */
#include "data/DbFailure.h"

#include <QRegularExpression>

namespace zz {

namespace {
bool mentions(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// Gives the bare column names in upper case: the text in the example yields ESTABEL and CODIGO. A
// message without the marker gives an empty list.
QStringList sqliteKeyColumns(const QString &text)
{
    // "UNIQUE constraint failed: FUNC.ESTABEL, FUNC.CODIGO"
    QStringList out;
    const int at = text.indexOf(QLatin1String("constraint failed:"));
    if (at < 0)
        return out;
    // 18 is the length of "constraint failed:", so the list starts just after the colon.
    QString list = text.mid(at + 18);
    // The first character that cannot belong to a list of plain names ends it, which keeps any
    // text after the list out of the last name.
    const int end = list.indexOf(QRegularExpression(QStringLiteral("[^A-Za-z0-9_., ]")));
    if (end >= 0)
        list.truncate(end);
    for (QString c : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        c = c.trimmed();
        // Drops the table prefix. Without a dot lastIndexOf gives -1, and adding 1 keeps the whole
        // name.
        c = c.mid(c.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
        if (!c.isEmpty())
            out << c.section(QLatin1Char(' '), 0, 0).toUpper();
    }
    return out;
}

QStringList pgKeyColumns(const QString &text)
{
    // "DETAIL:  Key (estabel, codigo)=(1, 3) already exists."
    static const QRegularExpression key(QStringLiteral("Key \\(([^)]*)\\)="));
    QStringList out;
    const QRegularExpressionMatch m = key.match(text);
    if (m.hasMatch())
        for (const QString &c : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << c.trimmed().toUpper();
    return out;
}
} // namespace

DbFailureInfo classifyDbError(const QSqlError &error, bool sqlite)
{
    DbFailureInfo info;
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    const QString code = error.nativeErrorCode();
    if (sqlite) {
        bool ok = false;
        // Extended SQLite codes carry the primary code in their low byte: 2067 & 0xff is 19. When
        // the code is not a number ok is false, and only the text tests can match.
        const int primary = code.toInt(&ok) & 0xff;
        // 19 covers every kind of constraint, so the text must also say that it was a uniqueness
        // one; another broken constraint stays Other.
        if (ok && primary == 19
            && mentions(text, {"UNIQUE constraint failed", "PRIMARY KEY must be unique", "is not unique"})) {
            info.kind = DbFailure::DuplicateKey;
            info.keyColumns = sqliteKeyColumns(error.databaseText());
        } else if ((ok && (primary == 5 || primary == 6))
                   || mentions(text, {"database is locked", "database table is locked"})) {
            info.kind = DbFailure::Busy;
        } else if ((ok && (primary == 8 || primary == 23 || primary == 3)) || mentions(text, {"readonly database"})) {
            info.kind = DbFailure::PermissionDenied;
        } else if ((ok && (primary == 13 || primary == 10)) || mentions(text, {"database or disk is full"})) {
            // A write the disk refused (SQLITE_IOERR): a full disk or a file size limit.
            info.kind = DbFailure::DiskFull;
        } else if (ok && primary == 14) {
            // The file went away or cannot be reached: on a shared folder, the network.
            info.kind = DbFailure::ConnectionLost;
        }
        return info;
    }
    if (code == QLatin1String("23505")) {
        info.kind = DbFailure::DuplicateKey;
        info.keyColumns = pgKeyColumns(error.databaseText());
    } else if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001")
               || code == QLatin1String("57014")) {
        // Lock timeouts, deadlocks, serialization failures and cancelled statements are grouped
        // here, as all of them may succeed when tried again.
        info.kind = DbFailure::Busy;
    } else if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
               || code == QLatin1String("57P03")
               || mentions(text, {"server closed the connection", "no connection to the server", "connection to server",
                                  "terminating connection"})) {
        // Class 08 is matched by its prefix. The texts catch a lost connection that comes without
        // an SQLSTATE, since the server was not there to send one.
        info.kind = DbFailure::ConnectionLost;
    } else if (code == QLatin1String("42501") || code == QLatin1String("25006")) {
        info.kind = DbFailure::PermissionDenied;
    } else if (code == QLatin1String("53100")) {
        info.kind = DbFailure::DiskFull;
    }
    return info;
}

QString dbFailureText(DbFailure kind, const QString &alias, const QSqlError &error)
{
    // A statement on the direct path knows no alias.
    const QString named = alias.isEmpty() ? QString() : QLatin1Char(' ') + alias;
    switch (kind) {
    case DbFailure::DuplicateKey:
        return QStringLiteral("Já existe um registo com esta chave");
    case DbFailure::Busy:
        return QStringLiteral("A base de dados está ocupada noutro posto; tente de novo");
    case DbFailure::ConnectionLost:
        return QStringLiteral("Perdeu-se a ligação à base de dados%1; verifique a rede e tente de novo").arg(named);
    case DbFailure::PermissionDenied:
        return QStringLiteral("A base de dados%1 não permite esta operação a este utilizador; fale com o administrador")
            .arg(named);
    case DbFailure::DiskFull:
        return QStringLiteral(
                   "O disco da base de dados%1 está cheio ou recusou a escrita; liberte espaço e tente de novo")
            .arg(named);
    case DbFailure::Other:
        break;
    }
    // The server's own words only (a site's trigger says why it refuses); the driver's go to the log.
    QString why = error.databaseText().trimmed();
    // "ERROR:  valor inválido" followed by a CONTEXT line becomes "valor inválido": the prefix
    // goes first, then everything after the first line break.
    why.remove(QRegularExpression(QStringLiteral("^ERROR:\\s*")));
    why = why.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (why.isEmpty())
        why = error.text().trimmed();
    // Both arguments go in with one call, so a "%1" inside the server's text is left as it is.
    return QStringLiteral("Erro na base de dados%1: %2").arg(named, why);
}

} // namespace zz
