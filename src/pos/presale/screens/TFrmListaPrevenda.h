#pragma once
// "Mesclagem de Pré-Vendas": the open pre-sales of the back office, each
// marked or unmarked by Enter or a double click ("Seleção (S/N)"), merged by
// "&Confirma" into one new pre-sale that the sale screen then imports;
// "&Fechar" (or Esc) clears the marks and merges nothing. Showing the list
// clears the marks left from before.
#include "pos/sale/logic/VendaPdv.h"

#include <QDialog>
#include <QSet>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TFrmListaPrevenda : public QDialog {
    Q_OBJECT
public:
    TFrmListaPrevenda(const Pdv::ImpressorasVenda &impressoras, QSqlDatabase banco, QSqlDatabase parametros,
                      QWidget *parent = nullptr);

    // The number of the pre-sale the confirmation made.
    std::optional<int> preVendaMesclada() const { return m_mesclada; }

    // "&Fechar" and Esc: the marks cleared, nothing merged.
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    void carrega(int manterCodigo);
    void alterna();
    void confirma();
    // The pre-sales the list shows marked ("S"), by key.
    QSet<int> marcadasNaGrade() const;
    // The message group shows `texto` at once.
    void mensagem(const QString &texto);

    Pdv::ImpressorasVenda m_imp;
    QSqlDatabase m_db, m_param;
    std::optional<int> m_mesclada;
    QLabel *Label8 = nullptr;
    QLabel *Label1 = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BtnConfirmar = nullptr;
    QGroupBox *GroupBox2Mensagem = nullptr;
    QLabel *LabelMesagem_Z = nullptr;
};
