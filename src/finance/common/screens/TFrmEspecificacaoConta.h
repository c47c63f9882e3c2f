#pragma once
// Account headings (ESPECIFICACAO_CONTA), screen 56: the lines of the
// shop's chart of accounts that cash rows, titles and sale plans carry. Every
// row is shown (the placeholder 0 too); the sub-group is typed or chosen from
// the fixed list; "&Imprimir" prints the list grouped by account type and
// sub-group in the ordering checked under the grid.
#include "reports/RelatorioPagina.h"
#include "ui/register/TFrmCadastroBase.h"

class QComboBox;
class QGroupBox;
class QRadioButton;

class TFrmEspecificacaoConta : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmEspecificacaoConta(QWidget *parent = nullptr);

    // The printed list in the checked ordering, and its order caption.
    Relatorio::Definicao listagem() const;
    QString legendaOrdem() const;
    // True when the printed list has a row (headings of a known type).
    static bool listagemTemLinhas();

    QComboBox *DBEdit4;
    QGroupBox *GroupBox1;
    QRadioButton *RBCODIGO, *RBDESCRICAO, *RBTIPO, *RB_Descricao, *RB_CLASSIFICACAO;

protected:
    bool podeExcluir() override;
    void imprime() override;
};

// The one instance, kept between openings.
TFrmEspecificacaoConta *FrmEspecificacaoConta();
