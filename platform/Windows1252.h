#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows-1252, the character set of the official text files and of older spreadsheets.
// One table serves the encoder and the decoder.
namespace zz::Windows1252 {

// Every byte decodes (the five unassigned bytes keep their Latin-1 control characters).
QString decode(QByteArrayView bytes);

// The byte of one character; false when the character set has none.
bool encode(QChar c, char &byte);

// The bytes of a text; on a character the set lacks returns an empty array and puts that
// character's index in *badIndex (otherwise *badIndex is -1).
QByteArray encode(const QString &text, qsizetype *badIndex);

} // namespace zz::Windows1252
