#pragma once
// The fiscal printer the point of sale talks to. No device driver is
// written: one emulated printer, kept in the till's folder, serves the five
// vendor interfaces (BematechApi, DarumaApi, ElginApi, SwedaSerialApi,
// Dllg2Api), each of which turns its calls into the commands below and the
// outcome into its own result codes and status bytes.
//
// Files in the till's folder:
//   ecf_estado.0.dat, ecf_estado.1.dat
//                    the printer's memory, written after every command
//                    into the older of two slots (a program killed in the
//                    middle of a coupon finds it open, with its items, on
//                    restart; one killed in the middle of a write finds the
//                    memory as it was before that command);
//   ecf.lock         held while a program drives the printer, so that two
//                    programs never drive the same one;
//   ecf_falhas.json  faults set for tests and training (ecfctl), read
//                    before every command;
//   bobina.txt       the printed paper, in UTF-8, one line per printed line.
#include "core/Dinheiro.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

class QLockFile;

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

// Faults set from outside (tests, training through ecfctl).
struct Falhas {
    bool desligada = false;
    bool nak = false;
    bool semPapel = false;
    bool poucoPapel = false;
    bool erro = false;
    bool zPendente = false;
    int ocupada = 0;                  // the next n commands answer busy
    qint64 deslocamentoSegundos = 0;  // printer clock = computer clock + this
    // One-shot results by call name ("Bematech_FI_VendeItemDepartamento",
    // "ECFWriteSerial", "DLLG2_ExecutaComando" ...): the vendor layer answers
    // the next call of that name with this value and does nothing else.
    QMap<QString, int> proximoResultado;

    bool operator==(const Falhas &) const = default;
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
};

class EmuladorEcf {
public:
    // `pasta` is the till's folder.
    explicit EmuladorEcf(const QString &pasta);
    ~EmuladorEcf();
    EmuladorEcf(const EmuladorEcf &) = delete;
    EmuladorEcf &operator=(const EmuladorEcf &) = delete;

    // Takes the printer (lock) and reads its memory; a folder without one
    // gets a new printer of `fabricante`. False, with the reason, when
    // another program holds it or the memory cannot be read; every command
    // then answers SemComunicacao.
    bool abre(Fabricante fabricante, const QString &serie = QString(), QString *erro = nullptr);
    bool aberto() const { return m_aberto; }
    void fecha();
    // Reads the memory without taking the printer (for looking only: every
    // command answers SemComunicacao). False, with the reason, when the
    // folder has no printer or its memory cannot be read.
    bool le(QString *erro = nullptr);

    const QString &pasta() const { return m_pasta; }
    const Estado &estado() const { return m_estado; }
    Fabricante fabricante() const { return m_estado.id.fabricante; }

    // The printer's clock: the computer's (core/Clock) plus the offset.
    QDateTime agora() const;
    QDate hoje() const { return agora().date(); }
    bool zPendente() const;
    bool diaEncerrado() const;

    // Faults, reread from the folder when the file changed.
    const Falhas &falhas();
    bool gravaFalhas(const Falhas &f, QString *erro = nullptr);
    // Takes the one-shot result set for `chamada`, if any.
    std::optional<int> resultadoForcado(const QString &chamada);

    // Result of the last command, and the lasting conditions.
    Falha ultimaFalha() const { return m_ultima; }
    bool semPapel() const { return m_falhas.semPapel; }
    bool poucoPapel() const { return m_falhas.poucoPapel; }
    bool emErro() const { return m_falhas.erro; }
    bool nak() const { return m_ultimaNak; }

    // Status query: answers like a command without printing (off, busy).
    Falha consulta();

    // Coupon.
    Falha abreCupom(const QString &documento, const QString &nome = QString(),
                    const QString &endereco = QString());
    Falha vendeItem(const QString &codigo, const QString &descricao, const QString &aliquota,
                    const QString &quantidade, const QString &preco, const QString &unidade,
                    const QString &desconto = QString());
    Falha cancelaItem(int numero);
    // Discount (negative `valor` of an increase is not accepted: use the flag).
    Falha totaliza(bool desconto, Dinheiro valor);
    Falha efetuaPagamento(const QString &forma, Dinheiro valor, const QString &descricao = QString());
    Falha terminaFechamento(const QString &rodape);
    // Cancels the open coupon, or else the last coupon when nothing else was
    // issued after it.
    Falha cancelaCupom();

    // Non-fiscal documents.
    Falha abreVinculado(const QString &forma, Dinheiro valor, const QString &coo);
    Falha usaVinculado(const QString &texto);
    Falha fechaVinculado();
    Falha linhaRelatorio(const QString &texto);
    Falha fechaRelatorio();
    Falha sangria(Dinheiro valor);
    Falha suprimento(Dinheiro valor, const QString &forma);
    Falha acionaGaveta();

    // Readings.
    // Printed, or (with `texto`) sent back as text without a document.
    Falha leituraX(QStringList *texto = nullptr);
    Falha reducaoZ();
    // Fiscal memory by movement dates or by CRZ; the text of the reading is
    // printed on the journal or returned in `texto`.
    Falha leituraMemoriaFiscal(QDate de, QDate ate, int crzDe, int crzAte, bool porData,
                               bool simplificada, QStringList *texto);

    // Amount texts as the vendors send them ("1234,56", "12,500", "R$ 1.234,56").
    static std::optional<qint64> milesimos(const QString &texto);
    static std::optional<Dinheiro> valor(const QString &texto);

    // The reversible enciphering of the grand total and the serial (letters
    // only, so never all digits).
    static QString cifra(const QString &texto);
    static QString decifra(const QString &texto);

    // Result files.
    // Sintegra type-60 lines of the reductions in [de, ate] (60M then its 60A).
    QStringList linhasSintegra60(QDate de, QDate ate) const;
    // The 60M / 60A report of the last reduction, as the Bematech library
    // writes it (labels from column 1, values ending at column 52).
    QStringList relatorio60Mestre() const;
    QStringList relatorio60Analitico() const;
    // Writes lines to a file in Windows-1252 with CR LF, atomically.
    static bool escreveArquivo(const QString &caminho, const QStringList &linhas);

    // The journal's lines (for ecfctl and tests).
    QStringList bobina() const;

private:
    bool carrega(QString *erro);
    Falha inicio(bool fiscal, bool aceitaDocumentoAberto = false);
    Falha fim(Falha f);
    bool salva();
    void imprime(const QStringList &linhas);
    void iniciaMovimento();
    QStringList cabecalho(const QString &titulo) const;
    QString linhaItem(const Item &it) const;
    int largura() const;
    std::optional<QString> totalizadorDe(const QString &aliquota) const;
    std::optional<QString> formaDe(const QString &forma) const;
    void encerraCupom();
    QStringList textoTotais(const QString &titulo) const;

    QString m_pasta;
    Estado m_estado;
    bool m_aberto = false;
    std::unique_ptr<QLockFile> m_trava;
    Falhas m_falhas;
    QDateTime m_falhasLidas;
    qint64 m_falhasTamanho = -1;
    Falha m_ultima = Falha::Nenhuma;
    bool m_ultimaNak = false;
    quint64 m_sequencia = 0;
    int m_slot = 1; // the slot last written
};

QString textoFalha(Falha f);

} // namespace Ecf
