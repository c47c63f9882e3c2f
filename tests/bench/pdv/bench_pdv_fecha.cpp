// Benchmark of the till's close (not a test): on a generated shop, a coupon
// of 50 lines on the emulated Bematech printer closed with its payment and
// the paid sale recorded (document, lines, stock, cash row, the sale in
// progress cleared, the next sale started), with the fixed pauses before the
// printer calls set to zero; and the same close on a till without a fiscal
// printer (the database's share); then 50-line coupons cancelled with F4 on
// the same printer, the cancelled coupon recorded (document and lines, no
// stock or cash). Then, on each vendor's emulated printer,
// coupons of weighed items (quantities such as 0,333 and 2,675 kg), on a new
// printer whose day was opened with its X reading as the till does, paid on
// the total the payment panel asks and closed: the close's time, the closes
// the printer refused, and the sales whose recorded total is not the
// coupon's. The items themselves are not timed.
//
//   bench_pdv_fecha [loja|pequena] [coupons]   (default loja, 10)
#include "Bancada.h"
#include "BancadaPdv.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "GeradorDados.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/logic/PagamentoPainelPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/VendaPdv.h"

#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

using Bancada::ms;

constexpr int LinhasPorCupom = 50;
constexpr int LinhasPesadas = 20;

// Coupons of weighed items closed on the printer of each vendor.
void fechaPesados(const Bancada::CaixaPdv &caixa, Bancada::SorteioProdutos &produtos)
{
    struct Fabricante {
        const char *nome;
        Ecf::Fabricante fabricante;
        int tipo;
    };
    const Fabricante fabricantes[] = {
        {"Dataregis", Ecf::Fabricante::Dataregis, Pdv::ImpressoraDataregis},
        {"Bematech", Ecf::Fabricante::Bematech, Pdv::ImpressoraBematech},
        {"Daruma", Ecf::Fabricante::Daruma, Pdv::ImpressoraDaruma},
        {"Sweda", Ecf::Fabricante::Sweda, Pdv::ImpressoraSweda},
        {"Elgin", Ecf::Fabricante::Elgin, Pdv::ImpressoraElgin},
    };
    const QString quantidades[] = {QStringLiteral("0,333"), QStringLiteral("0,125"), QStringLiteral("1,005"),
                                   QStringLiteral("2,675")};
    QSqlDatabase db = caixa.db;
    for (const Fabricante &f : fabricantes) {
        const QString pasta = caixa.loja.pasta->path() + QStringLiteral("/ECF_") + QLatin1String(f.nome);
        Pdv::impressoraCaixa().fecha();
        QString erro;
        {
            // A new printer, its day opened as the till opens it: with the X
            // reading. A printer that never printed a document has no last
            // document's date for the till's date check before each item.
            Ecf::EmuladorEcf ecf(pasta);
            if (!ecf.cria(f.fabricante, QString(), &erro)) {
                std::printf("printer: %s\n", qPrintable(erro));
                return;
            }
            if (const Ecf::Falha x = ecf.leituraX(); x != Ecf::Falha::Nenhuma) {
                std::printf("printer: X reading: %s\n", qPrintable(Ecf::textoFalha(x)));
                return;
            }
        }
        if (!DM->gravaParametros({{QStringLiteral("TIPOIMPRES"), f.tipo}, {QStringLiteral("PGT_DINHEIRO"), QStringLiteral("01")}},
                                 &erro) ||
            !Pdv::impressoraCaixa().abre(f.tipo, pasta, &erro)) {
            std::printf("printer: %s\n", qPrintable(erro));
            return;
        }
        if (auto *s = Pdv::impressoraCaixa().sweda())
            s->ECFOpenSerial(1, 9600, 10, 1, 1, "serial");
        Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
        imp.delay = nullptr;
        Pdv::VendaPdv venda(imp, db, DM->IBDatabaseParametro());
        venda.inicia();
        std::vector<double> tempos;
        int recusados = 0, diferentes = 0;
        for (int c = 0; c < caixa.quantos; ++c) {
            for (int i = 0; i < LinhasPesadas; ++i) {
                venda.defineQuantidade(quantidades[i % 4]);
                venda.vende(produtos.proximo());
            }
            // The total the payment panel asks, paid exactly in cash.
            Pdv::PagamentoPainelPdv painel(venda, db, DM->IBDatabaseParametro());
            if (!painel.abre())
                continue;
            Pdv::PagamentoVenda p;
            p.codPlano = 1;
            p.finalizadora = Pdv::Finalizadora::Dinheiro;
            p.bruto = painel.pagamento().bruto;
            p.recebido = p.bruto;
            QElapsedTimer t;
            t.start();
            const Resultado<> r = Pdv::fechaVendaPdv(venda, p);
            tempos.push_back(ms(t));
            if (!r) {
                ++recusados;
                // The coupon left open is dropped so the next one can start.
                venda.cancelaCupom();
                continue;
            }
            const auto &cupom = Pdv::impressoraCaixa().emulador()->estado().cupom;
            const Dinheiro gravado = Dinheiro::doBanco(
                Sql::valor(db, QStringLiteral("SELECT VALORTOTAL FROM ORCAMENTO WHERE CODORCAMENTO = "
                                              "(SELECT MAX(CODORCAMENTO) FROM ORCAMENTO)")));
            if (!cupom || cupom->total() != gravado)
                ++diferentes;
        }
        const QString oque = QStringLiteral("%1: 20 weighed lines closed and recorded").arg(QLatin1String(f.nome));
        Bancada::imprimeTempos(qPrintable(oque), tempos);
        std::printf("  %s: %d closes refused by the printer, %d recorded totals not the coupon's\n", f.nome, recusados,
                    diferentes);
    }
}

// The closes timed on the shop's till: 50-line coupons in cash, with and without the printer.
Bancada::FimPdv bancada(const Bancada::CaixaPdv &caixa)
{
    QSqlDatabase db = caixa.db;
    const int cupons = caixa.quantos;
    Bancada::SorteioProdutos produtos(db, 1000.0);
    if (produtos.nadaAVender())
        return 0;

    auto fecha = [&](Pdv::ImpressorasVenda imp, std::vector<double> &tempos) {
        imp.delay = nullptr;
        Pdv::VendaPdv venda(imp, db, DM->IBDatabaseParametro());
        venda.inicia();
        for (int c = 0; c < cupons; ++c) {
            for (int i = 0; i < LinhasPorCupom; ++i)
                venda.vende(produtos.proximo());
            Pdv::PagamentoVenda p;
            p.codPlano = 1;
            p.finalizadora = Pdv::Finalizadora::Dinheiro;
            p.bruto = venda.total();
            p.recebido = venda.total();
            QElapsedTimer t;
            t.start();
            const Resultado<> r = Pdv::fechaVendaPdv(venda, p);
            tempos.push_back(ms(t));
            if (!r)
                std::printf("  close refused: %s\n", qPrintable(r.recusa().mensagem));
        }
    };
    std::vector<double> tempos;
    fecha(Pdv::impressorasDoCaixa(), tempos);
    Bancada::imprimeTempos("50-line coupon closed on the printer and recorded", tempos);
    std::vector<double> semImpressora;
    Pdv::ImpressorasVenda nenhuma;
    nenhuma.tipo = 9;
    fecha(nenhuma, semImpressora);
    Bancada::imprimeTempos("the same without a fiscal printer (database only)", semImpressora);
    // The first round also pays for the database's first reads after the
    // shop was generated (its garbage collection): once more, warm.
    tempos.clear();
    fecha(Pdv::impressorasDoCaixa(), tempos);
    Bancada::imprimeTempos("50-line coupon closed and recorded, again", tempos);

    // F4 on 50-line coupons: the printer's cancel and the cancelled coupon
    // recorded in the sale in progress's place.
    {
        Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
        imp.delay = nullptr;
        Pdv::VendaPdv venda(imp, db, DM->IBDatabaseParametro());
        venda.inicia();
        const QString cancelados = QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE STATUS = 'Cancelada' AND "
                                                  "QUITADO = 'C' AND CODORCAMENTO > 0");
        const int antes = Sql::valor(db, cancelados).toInt();
        std::vector<double> f4;
        for (int c = 0; c < cupons; ++c) {
            for (int i = 0; i < LinhasPorCupom; ++i)
                venda.vende(produtos.proximo());
            QElapsedTimer t;
            t.start();
            const Resultado<> r = venda.cancelaCupom();
            f4.push_back(ms(t));
            if (!r)
                std::printf("  F4 refused: %s\n", qPrintable(r.recusa().mensagem));
        }
        Bancada::imprimeTempos("50-line coupon cancelled with F4 and recorded cancelled", f4);
        std::printf("  %d of %d cancelled coupons in the books\n", Sql::valor(db, cancelados).toInt() - antes, cupons);
    }
    fechaPesados(caixa, produtos);
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    return Bancada::rodaNoCaixa(
        argc, argv, QStringLiteral("bench_pdv_fecha"), 10,
        [](int cupons) {
            return QStringLiteral("%1 coupons of %2 lines closed, emulated Bematech, printer pauses 0")
                .arg(cupons)
                .arg(LinhasPorCupom);
        },
        false, bancada);
}
