#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>

// The other Cyrillic code pages of 8 bits a test file comes in when a word
// processor was told the wrong one on saving: the quiz reads every file
// without a byte-order mark that is no UTF-8 as Windows-1251, so in these its
// texts are nonsense. Tables of our own, like Windows-1251's, for Qt has
// them only through ICU, which common Windows builds of Qt lack.
enum class CodePage { Koi8R, Cp866, Iso8859_5, MacCyrillic };

constexpr std::array<CodePage, 4> otherCyrillicCodePages{CodePage::Koi8R, CodePage::Cp866, CodePage::Iso8859_5,
                                                         CodePage::MacCyrillic};

QString decodeCodePage(CodePage page, QByteArrayView bytes);
