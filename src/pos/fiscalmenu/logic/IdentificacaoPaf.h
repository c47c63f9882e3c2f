#pragma once
// "N - IDENTIFICAÇÃO DO PAF-ECF": the identification of the program, of its
// developer and of every program file with its MD5 digest, as recorded by
// "Configura Impressora Fiscal" (pos/fiscalmenu/logic/ConfiguraEcf.h). Printed as a
// management report on the till's printer (Bematech 53 lines, Daruma and
// Elgin 52; nothing on the others) and written as the PAF-ECF records N1,
// N2, 18 x N3 and N9 in MFD\PAF_VENDRAL_ZEPH7.TXT, signed with its EAD line.
#include <QString>
#include <QStringList>

#include <array>

namespace Pdv {

inline const QString NomeArquivoIdentificacao = QStringLiteral("PAF_VENDRAL_ZEPH7.TXT");

struct DadosIdentificacao {
    QString laudo, cnpj, razao, endereco, telefone, contato;
    QString nomeComercial, versao, executavel, md5Lista;
    // The digests of the program files in identification order (the till
    // first, then the back office, then the libraries).
    std::array<QString, 18> digestos;
    // The printer's serial (PARAMETROS.R1_NUMERO_FABRICACAO).
    QString serieEcf;
};

// From NEXT and PARAMETROS.
DadosIdentificacao leDadosIdentificacao();

// The names of the program files in identification order, as the N3
// records carry them.
QStringList nomesArquivosIdentificacao();

// The report's lines for the printer of `tipoImpres` (before each is cut or
// padded to 48 characters); empty for a printer that does not print it.
QStringList linhasRelatorioIdentificacao(int tipoImpres, const DadosIdentificacao &d);

// Prints the lines as a management report on the till's printer; a line the
// printer refuses is reported and the report goes on.
void imprimeRelatorioIdentificacao(int tipoImpres, const QStringList &linhas);

// The records N1, N2, 18 x N3 and N9. False, with the field named in
// `erro`, when the developer's CNPJ is not a number of up to 14 digits.
bool registrosIdentificacao(const DadosIdentificacao &d, QStringList *registros, QString *erro);

} // namespace Pdv
