#pragma once
// The sale document on a page printer: the company's lines (beside the logo
// when the shop shows it), the document's header, one line per item with
// the serial and colour columns when the shop uses them, the totals, the
// payment plan and the remarks, and the footer with the plan. The variant
// with instalments lists the sale's instalments under the items and leaves
// room for the client's signature. The caption-and-value and total pieces
// it shares with the goods-inward note are in reports/PecasRelatorio.
#include "reports/RelatorioPagina.h"
#include "sales/document/logic/ImpressosVenda.h"

#include <QSqlDatabase>

class QWidget;

class TFrmQrpOrcamento {
public:
    // The shop's switches (PARAMETROS): EXIBE_LOGOMARCA, COR_VENDA,
    // UTILIZA_SERIE and EXIBE_OBS, each "SIM" to show.
    struct Opcoes {
        bool logomarca = false;
        bool cor = false;
        bool serie = false;
        bool rodape = false;
        // "Exija a Nota Fiscal..." under the totals.
        bool exijaNota = true;
        // Read from the parameters of the workstation.
        static Opcoes doSistema();
    };

    // Description column widths in report units (a quarter of a millimetre):
    // with and without the serial column beside it.
    static constexpr double DescricaoComSerie = 266;
    static constexpr double DescricaoSemSerie = 363;
    static constexpr double Unidade = 0.25; // mm

    // The sale print of `d`.
    static Relatorio::Definicao venda(const ImpressosVenda::Documento &d, const Opcoes &o, const QImage &logo = {});
    // The print with the sale's instalments.
    static Relatorio::Definicao comParcelas(const ImpressosVenda::Documento &d,
                                            const std::vector<ImpressosVenda::Parcela> &parcelas, const Opcoes &o,
                                            const QImage &logo = {});

    // The company's lines beside the logo (at the logo's left edge when the
    // shop hides it) and the page number, at the top of `banda`. Returns
    // where the next line starts, mm.
    static double empresa(std::vector<Relatorio::Elemento> &banda, const ImpressosVenda::Documento &d,
                          bool logomarca, const QImage &logo, double largura);
    // X of the company lines with the logo shown.
    static constexpr double XEmpresaComLogo = 44;

    // Reads document `codigo` and previews its print modally. False (the
    // reason shown) when it cannot be read.
    static bool previa(QWidget *parent, QSqlDatabase db, int codigo, bool exijaNota);
    static bool previaComParcelas(QWidget *parent, QSqlDatabase db, int codigo);
};
