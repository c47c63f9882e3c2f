#pragma once
// Helper routines shared by both programs: texts, dates, Brazilian document
// numbers, amounts in words, the workstation's address and raw printing on
// the matrix printer. They keep no state and touch no table. The bank-slip
// routines live in ZelkBoleto.h.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The characters "0" to "9" of `texto`, in order.
QString SoNumeros(const QString &texto);

// A phone number as shown and printed: "(85)3876-5432" (area code and 8
// digits), "(85)98765-4321" (a mobile's 9), "3876-5432" and "98765-4321"
// without the area code. A text of any other length of digits stays as it
// is.
QString FormataTelefone(const QString &texto);
// A CEP of 8 digits as "60000-000"; any other text stays as it is.
QString FormataCEP(const QString &texto);

// True when `texto` is a date in the program's format dd/mm/yyyy (day and
// month may have one digit; a two-digit year is taken within fifty years of
// today, a missing year is this year). Otherwise shows `texto` +
// " NÃO é data válida." and returns false.
bool DataValida(const QString &texto);

// A date typed as dd/mm/yyyy written as mm/dd/yyyy for SQL date literals
// (always with two-digit day and month and a four-digit year).
// A text that is not a date shows the message of DataValida and then
// "Mensagem da Função !\n\nData Invalida", and gives an empty text.
QString DataParaSQL(const QString &data);

// `texto` cut to `tamanho` characters when longer; then `preenchimento`
// appended once for each character missing to `tamanho` (so a fill text of
// two characters gives a longer text; an empty fill text only cuts).
QString CompletaTexto(const QString &texto, int tamanho, const QString &preenchimento);

// Accented letters become plain ones, the apostrophe a double quote, and the
// double quote, ^ ` ~ § ¨ ª ° ´ blanks; every other character is kept.
QString RetiraAcento(const QString &texto);

// Every "." replaced by ",".
QString TrocaPontoPorVirgula(const QString &texto);

// Prints `texto` raw on the matrix printer ("LPT1", the RawPrinter sink):
// condensed print (15), the text, end of condensed print (18), a line end and
// fifteen empty lines. Line breaks go out as CR LF, the text in Windows-1252.
// Returns false when the printer cannot be written to: the reason goes to
// `erro` when the caller asks for it, otherwise it is shown here.
bool ImprimeLPT1(const QString &texto, QString *erro = nullptr);

// The amount in Portuguese words ("Um Mil, Duzentos e Trinta e Quatro Reais,
// e Cinquenta e Seis Centavos"); an empty text unless 0 < valor <= 999999.99.
QString ValorPorExtenso(double valor);

// Words of a three-digit text ("234": "Duzentos e Trinta e Quatro", "100":
// "cem"); the building block of ValorPorExtenso.
QString CentenaPorExtenso(const QString &centena);

// True when the digits of `texto` form a valid CPF (11 digits) or CNPJ (14).
bool ValidaCPFCNPJ(const QString &texto);

// True when `inscricao` is a valid state registration of the state `uf`
// ("ISENTO" and "EM ANDAMENTO" are valid everywhere; "EX" takes only an empty
// text or fourteen zeros). Only the length and the check digits are checked.
bool ValidaInscricaoEstadual(const QString &inscricao, const QString &uf, bool pulaValidacao = true);

// Text in the single-byte code page of the printers and of the files for
// banks and authorities (Windows-1252); characters it lacks become "?".
QByteArray TextoWindows1252(const QString &texto);

// The states' abbreviations in alphabetical order, after an empty entry
// (the lists of every state box).
const QStringList &SiglasUF();
