#pragma once
// What the emulated fiscal printer keeps: its identity, counters, the day's
// totals, the open or last document and its fiscal memory (the Z
// reductions), the number of the last command it carried out with what that
// command printed, and its own clock. Written whole to the printer's memory
// file (MemoriaEcf.h) after every command.
#include "core/Dinheiro.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace Ecf {

// The vendors, numbered as the parameter that chooses the printer.
enum class Fabricante { Dataregis = 1, Bematech = 2, Daruma = 3, Sweda = 4, Elgin = 6 };
QString nomeFabricante(Fabricante f);
std::optional<Fabricante> fabricantePorNome(const QString &nome);

// Why a command was not carried out, whatever the vendor.
enum class Falha {
    Nenhuma,
    SemComunicacao,           // printer off, or another program holds it
    Ocupada,                  // busy: the same command may be sent again
    Nak,                      // the printer answered NAK
    SemPapel,
    ErroImpressora,
    ZPendente,                // the day before today still lacks its Z
    DiaEncerrado,             // today's Z is done
    DocumentoAberto,          // refused because a document is open
    ForaDeSequencia,          // no document open, or the wrong stage of it
    ParametroInvalido,
    AliquotaNaoProgramada,
    FormaNaoProgramada,
    CancelamentoNaoPermitido,
};

// Kinds of tax totalizer of an item.
struct Totalizador {
    // "T1700" (ICMS 17 %), "S0500" (ISS 5 %), "F" substitution, "I" exempt,
    // "N" not taxed.
    QString chave;
    bool icms() const { return chave.startsWith(QLatin1Char('T')); }
    bool iss() const { return chave.startsWith(QLatin1Char('S')); }
};

struct Item {
    int numero = 0;
    QString codigo;
    QString descricao;
    QString aliquota;      // as sent
    QString totalizador;   // Totalizador::chave
    qint64 quantidadeMilesimos = 0;
    qint64 precoMilesimos = 0; // unit price in thousandths of a real
    QString unidade;
    Dinheiro desconto;     // on the item
    Dinheiro total;        // quantity x price - discount, to the cent
    bool cancelado = false;
};

struct Pagamento {
    QString forma;     // the programmed name
    Dinheiro valor;
    QString descricao;
};

// The coupon being issued, or the last one issued.
struct Cupom {
    enum class Estagio { Vendendo, Totalizado, Pagando, Pago, Fechado, Cancelado };
    int coo = 0;
    int ccf = 0;
    QDateTime abertura;
    QString documento;      // CPF/CNPJ of the consumer, as sent
    QString nome;
    QString endereco;
    Estagio estagio = Estagio::Vendendo;
    QVector<Item> itens;
    Dinheiro desconto;      // on the subtotal
    Dinheiro acrescimo;     // on the subtotal
    QVector<Pagamento> pagamentos;
    QString rodape;

    // Items not cancelled, after their own discounts.
    Dinheiro subtotal() const;
    Dinheiro total() const { return subtotal() - desconto + acrescimo; }
    Dinheiro pago() const;
    Dinheiro troco() const;
    // The coupon's amount per totalizer, after the subtotal's discount or
    // increase spread over them in proportion.
    QMap<QString, Dinheiro> porTotalizador() const;
};

// One Z reduction in the fiscal memory.
struct Reducao {
    int crz = 0;
    int cro = 0;
    int coo = 0;            // COO of the Z itself
    int cooInicial = 0;     // first COO of the day
    int cooFinal = 0;       // last COO of the day before the Z
    QDate movimento;
    QDateTime momento;      // printer date and time of the Z
    Dinheiro vendaBruta;
    Dinheiro grandeTotal;
    // "T1700", "S0500", "F", "I", "N", "CANC", "DESC", "ACRE": amounts of
    // the day.
    QMap<QString, Dinheiro> totais;
};

// What the printer identifies itself with.
struct Identidade {
    Fabricante fabricante = Fabricante::Bematech;
    QString serie;          // up to 20 characters
    QString marca;
    QString modelo;
    QString tipo;           // "ECF-IF"
    QString firmware;       // 4 characters
    QString numeroCaixa;    // "001"
    QString cnpj;
    QString ie;
    QDateTime gravacaoSoftwareBasico;
    // ICMS rates by index ("01" -> 1700), ISS rates, payment forms by index.
    QMap<QString, int> aliquotasIcms;
    QMap<QString, int> aliquotasIss;
    QMap<QString, QString> formasPagamento;

    // A new printer of the vendor with its model and the standard tables.
    static Identidade padrao(Fabricante f, const QString &serie);
};

// Everything the printer keeps.
struct Estado {
    Identidade id;
    int coo = 0, ccf = 0, gnf = 0, crz = 0, cro = 1, cdc = 0;
    Dinheiro grandeTotal;
    // Day since the last Z.
    QDate movimento;        // null until the first document after a Z
    bool xFeita = false;
    int cooInicialDia = 0;
    QMap<QString, Dinheiro> totaisDia; // as in Reducao::totais
    Dinheiro vendaBrutaDia;
    Dinheiro sangriasDia, suprimentosDia;
    QMap<QString, Dinheiro> pagamentosDia;
    QDate movimentoUltimaZ;
    QDateTime momentoUltimaZ;
    // Open document and the last one issued.
    enum class Documento { Nenhum, Cupom, Vinculado, Relatorio };
    Documento aberto = Documento::Nenhum;
    std::optional<Cupom> cupom;       // open, or the last one issued
    enum class Ultimo { Nenhum, Cupom, CancelamentoCupom, NaoFiscal, LeituraX, ReducaoZ };
    Ultimo ultimo = Ultimo::Nenhum;
    QDateTime momentoUltimoDocumento;
    QString vinculadoForma;
    Dinheiro vinculadoValor;
    QStringList formasVinculadas;     // payments of the last coupon already used
    int gavetaAcionamentos = 0;
    QVector<Reducao> memoriaFiscal;

    // The commands carried out since the printer was made (each one that
    // changed the memory), and the lines the last of them printed: the
    // paper roll is put right from them on start (BobinaEcf.h).
    quint64 comando = 0;
    QStringList impressaoUltimoComando;
    // The roll as the commands before the last one left it: its length in
    // bytes and a running digest of what they printed (BobinaEcf.h). A
    // memory written before the roll was followed has none yet
    // (bobinaConhecida false): the roll as found is taken at the next start.
    quint64 bobinaTamanho = 0;
    QByteArray bobinaResumo;
    bool bobinaConhecida = true;

    // The printer's own clock, anchored at the last command: its moment
    // then, the running time then (RelogioEcf.h), the computer's boot it
    // was read in, and the computer's moment then (used only after the
    // computer restarted, when the running time starts again).
    QDateTime relogio;
    qint64 relogioCorrido = 0;
    QByteArray relogioBoot;
    QDateTime relogioComputador;
};

QString textoFalha(Falha f);

} // namespace Ecf
