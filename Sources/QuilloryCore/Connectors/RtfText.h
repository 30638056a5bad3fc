#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The plain characters of a rich-text (RTF) document: formatting, font and colour tables,
// document information, pictures, attachments and field instructions are dropped; paragraph
// and line breaks become line feeds, tabs stay tabs. \'hh bytes are decoded in the document's
// code page (\ansicpgN, else Windows-1252) and \uN characters replace their fallback text as
// \ucN says. None when the bytes do not begin as an RTF document.
namespace RtfText {

std::optional<QString> plainText(const QByteArray &rtf);

}
