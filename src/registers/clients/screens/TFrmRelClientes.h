#pragma once
// "R e l a t ó r i o    d e   C l i e n t e s" (screen 31): the clients
// selected by city, street, district, state, postal code, route, birthday
// month, name or category, in the chosen order, shown in the grid and
// printed as record cards, as a list or as a birthday list.
#include "registers/clients/logic/RelatorioClientes.h"
#include "reports/RelatorioPagina.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QTableView;

class TFrmRelClientes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRelClientes(QWidget *parent = nullptr);

    QGroupBox *RadioGroup1;
    QButtonGroup *GrupoBusca;
    QPushButton *BtnConfirmar, *BtnChave, *BitBtn3, *BitBtn2, *BitBtn1;
    QComboBox *ComboBox1;
    QRadioButton *RB20, *RB21, *RB22, *RB1, *RB2, *RB3;
    QTableView *DBGrid1;
    QLabel *LblNome, *LblEndereco, *LblBairro, *LblCidade;

    // The option of "Opções de Busca" checked now.
    RelatorioClientes::Busca busca() const;
    // The selection the controls describe now.
    RelatorioClientes::Consulta selecaoAtual() const;
    // The report "&Imprimir" prints: the one chosen, over the last search
    // (none before the first search).
    std::optional<Relatorio::Definicao> definicaoImpressao() const;
    QSqlQueryModel *resultado() const { return m_modelo; }

public slots:
    void RadioGroup1Click();
    void BtnChaveClick();
    void BitBtn3Click(); // "&Visualizar"
    void BitBtn2Click(); // "&Imprimir"

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Relatorio::Definicao definicao(const RelatorioClientes::Consulta &selecao) const;
    void mostraLinha();

    QSqlQueryModel *m_modelo;
    std::optional<RelatorioClientes::Consulta> m_ultima;
};
