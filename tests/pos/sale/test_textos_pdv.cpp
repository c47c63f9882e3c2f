// The till's text helpers: the accent remover of its client register and
// the field splitter of its fiscal files.
#include "pos/sale/logic/TextosPdv.h"

#include <gtest/gtest.h>

TEST(TextosPdv, RetiraAcentoPDVKeepsPunctuation)
{
    struct Caso {
        const char *texto;
        const char *resultado;
    };
    for (const Caso &c : std::vector<Caso>{
             {"ÇÃÉ", "CAE"},
             {"João d'Ávila", "Joao d\"Avila"},
             {"ÀÁÂÃÄ àáâãä ÈÉÊË èéêë", "AAAAA aaaaa EEEE eeee"},
             {"ÌÍÎÏ ìíîï ÒÓÔÕÖ òóôõö", "IIII iiii OOOOO ooooo"},
             {"ÙÚÛÜ ùúûü Çç Ññ", "UUUU uuuu Cc Nn"},
             // Kept as they are: hyphens, digits, Å and the letters without a
             // plain form, and the punctuation the back office blanks.
             {"Rua A-12, nº 3", "Rua A-12, nº 3"},
             {"ÅåÆæØøÝýÿ", "ÅåÆæØøÝýÿ"},
             {"\"^`~§¨ª°´", "\"^`~§¨ª°´"},
             {"", ""},
             {"  dois  espaços ", "  dois  espacos "},
         }) {
        EXPECT_EQ(RetiraAcentoPDV(QString::fromUtf8(c.texto)), QString::fromUtf8(c.resultado)) << c.texto;
    }
}

TEST(TextosPdv, PegaCampoSplitsAtOneCharacter)
{
    struct Caso {
        const char *texto;
        const char *separador;
        int n;
        const char *resultado;
    };
    for (const Caso &c : std::vector<Caso>{
             {"A|BB|CCC", "|", 1, "A"},
             {"A|BB|CCC", "|", 2, "BB"},
             {"A|BB|CCC", "|", 3, "CCC"},
             {"A|BB|CCC", "|", 4, "CCC"},  // beyond the fields: the last one
             {"A|BB|CCC", "|", 0, "CCC"},  // 0 and below: the last one too
             {"A|BB|CCC", "|", -1, "CCC"},
             {"A|BB|", "|", 3, ""},        // a trailing separator: an empty last field
             {"A|BB|", "|", 2, "BB"},
             {"|A", "|", 1, ""},
             {"||", "|", 2, ""},
             {"sem separador", "|", 1, "sem separador"},
             {"", "|", 1, ""},
             {"A||B", "||", 1, "A||B"},   // a longer separator never matches
             {"A|B", "", 1, "A|B"},
             {"01;Loja;;X", ";", 3, ""},
         }) {
        EXPECT_EQ(PegaCampo(QString::fromUtf8(c.texto), QString::fromUtf8(c.separador), c.n),
                  QString::fromUtf8(c.resultado))
            << c.texto << " " << c.separador << " " << c.n;
    }
}

TEST(TextosPdv, FiltraCaracteresKeepsTheCharactersOfTheSet)
{
    const QString digitos = QStringLiteral("0123456789,");
    EXPECT_EQ(FiltraCaracteres(QStringLiteral("R$ 1.234,50"), digitos), QStringLiteral("1234,50"));
    EXPECT_EQ(FiltraCaracteres(QStringLiteral("R$         0,00"), digitos), QStringLiteral("0,00"));
    EXPECT_EQ(FiltraCaracteres(QStringLiteral("abc"), digitos), QString());
    EXPECT_EQ(FiltraCaracteres(QString(), digitos), QString());
    EXPECT_EQ(FiltraCaracteres(QStringLiteral("12,5"), QString()), QString());
}
