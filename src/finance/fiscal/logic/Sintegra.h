#pragma once
// The shop's Sintegra file of a period: fixed records of 126 characters
// (10, 11, 50, 54, 60M, 60A, 70, 75, 90), Windows-1252, CR LF after each.
// The back office and the till write it with the same records; the till's
// own selection and records are told at `leDadosCaixa`.
//
// The invoices sold (transaction "NF", fiscal, settled), the fiscal
// goods-inward notes and the tills' reduction rows of TCONTASP (60M/60A) of
// the session's company are read in one pass and the records computed in
// memory; no shared work table is used, so two workstations can generate at
// once. Documents are keyed by their kind and code, so a goods-inward note
// never mixes with a sale of a similar number. Every record is checked to be
// 126 characters; a record that cannot be made is reported with its
// document and then nothing is written.
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace Sintegra {

inline const QString NadaNoPeriodo =
    QStringLiteral("Não houve lançamento nesse periodo ou tipo de documento não gera sintegra!!");
inline const QString ProcessoRealizado = QStringLiteral("Processo reazizado, agora gere arquivo do sintegra !!");

// The purpose of record 10: "1" normal, "2" total rectification, "3"
// additive rectification, "5" undoing.
enum class Finalidade { Normal = 1, RetificacaoTotal = 2, RetificacaoAditiva = 3, Desfazimento = 5 };

struct Empresa {
    QString cnpj, inscricao, razao, municipio, uf, telefone, endereco, numero, complemento, bairro, cep;
};

struct Linha54 {
    QString sitTributaria;
    int codItem = 0;
    double quantidade = 0;
    qint64 valor = 0;    // cents
    qint64 desconto = 0; // cents
    qint64 baseIcms = 0; // cents
};

struct Documento50 {
    enum Tipo { Venda, Entrada } tipo = Venda;
    int codigo = 0;          // CODORCAMENTO or CODENTRADA
    bool pessoa = false;     // a client of kind "F"
    QString cnpjCpf, inscricao, uf, modelo, serie, numero, cfop;
    QDate data;
    qint64 valorContabil = 0, baseIcms = 0, icms = 0, isentas = 0, outras = 0; // cents
    QVector<Linha54> linhas;
    QString erro;            // why a line could not be read (a rate that is not a number)
};

// Where the file is made: the back office, or the till with its own rules.
enum class Origem { Retaguarda, Caixa };

// A transport-service CFOP (x35x): the till writes such a document as a
// record 70, without lines.
bool cfopTransporte(const QString &cfop);

struct Reducao60 {
    QString registro;        // "60M", or "60A" for a totalizer row
    QDate emissao;
    QString serie, caixa, docFiscal, cooInicial, cooFinal, contadorReducao, reinicio;
    qint64 vendaBruta = 0, grandeTotal = 0; // cents
    // The totalizers of a 60A row, in the file's order: CANC, F, I, N,
    // 1700, 1200, 2500, 3000, 0700, DESC, ISS (cents). The back office
    // reads neither 0700 nor ISS.
    static constexpr int Totalizadores = 11;
    qint64 totalizadores[Totalizadores] = {};
};

struct Produto75 {
    int codigo = 0;
    QString descricao, unidade;
};

struct Dados {
    QDate inicio, fim;
    Finalidade finalidade = Finalidade::Normal;
    Origem origem = Origem::Retaguarda;
    Empresa empresa;
    QVector<Documento50> documentos; // by date
    QVector<Reducao60> reducoes;     // by date and row
    QVector<Produto75> produtos;     // by code
    // Documents left out of the file, each with its reason (the till's:
    // a client or supplier that is not registered).
    QStringList deixados;
};

// Reports how far the reading went; returns false to cancel.
using Progresso = std::function<bool(int feito, int total)>;

class Cancelado : public std::exception {
public:
    const char *what() const noexcept override { return "cancelado"; }
};

// Reads the period of company `empresa`. A period without both dates or
// ending before it starts, and a company that is not registered, are
// refused (shown as errors). Throws DbError when the database fails, or
// Cancelado when the progress callback said so.
::Resultado<Dados> leDados(QSqlDatabase db, const QDate &inicio, const QDate &fim, int empresa, Finalidade finalidade,
                           const Progresso &progresso = {});

// The till's reading of the period; `empresa` gives the header only. It
// differs from the back office's in what it selects and how it reads it:
// - invoices of every company whose STATUS is "NotaFiscal" (not settled
//   ones), goods-inward notes of every company by their entry date
//   (ENTRADA_SAIDA), and every till's reductions of the period;
// - a document whose client or supplier is not registered is left out and
//   named in `deixados`;
// - a supplier is a person when TBFORNECEDOR.CPF1 begins with "F";
// - a transport-service document (CFOP x35x) has no lines: it becomes a
//   record 70;
// - a goods-inward line whose ICMS rate begins with "0" (or is empty) has
//   no ICMS base and the tax situation "000", or "040"/"041" when the
//   product's tax-situation code (PRODUTOS.CODBARRA) is "007"/"008"; any
//   other rate must be a number, and above 0 gives the base price x
//   quantity with "000";
// - the 7 % (S60_05) and ISS (S60_ISS) totalizers are read.
::Resultado<Dados> leDadosCaixa(QSqlDatabase db, const QDate &inicio, const QDate &fim, int empresa,
                                Finalidade finalidade, const Progresso &progresso = {});

struct Resultado {
    QStringList registros;   // empty when nothing was made
    QStringList erros;       // each record that could not be made, with its document
    int qt50 = 0, qt54 = 0, qt60 = 0, qt70 = 0, qt75 = 0;
    bool vazio() const { return registros.isEmpty(); }
};

// The records of the file, or the errors. Nothing at all to report in the
// period (no document, no reduction): no records and no errors.
//
// The till's file (Origem::Caixa) also writes the transport documents as
// records 70 (counted in the first record 90 and in the total), and the
// tax situation "000" on the records 54 of a CFOP x929. The till number and
// the restart counter of a 60M are written with three digits whichever
// printer's import stored them (four characters from Bematech, three from
// Daruma).
Resultado geraRegistros(const Dados &d);

// The file's bytes: Windows-1252, CR LF after every record.
QByteArray bytes(const QStringList &registros);

// "VDR_" + company + "_" + mmyy of the period's start + ".TXT".
QString nomePadrao(int empresa, const QDate &inicio);
// The folder "C:\VENDRAL2\SINTEGRA" under the mapped base folder.
QString pastaPadrao();

} // namespace Sintegra
