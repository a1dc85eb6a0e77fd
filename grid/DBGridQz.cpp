#include "DBGridQz.h"

TColumnTitleQz::TColumnTitleQz() : FFont(std::make_unique<TFont>()) {}
TColumnTitleQz::~TColumnTitleQz() = default;

TDBGridColumnQz::TDBGridColumnQz()
    : FFont(std::make_unique<TFont>()), FTitle(std::make_unique<TColumnTitleQz>()),
      FFooter(std::make_unique<TColumnFooterQz>())
{
}

TDBGridColumnQz::~TDBGridColumnQz() = default;

TDBGridColumnQz* TDBGridColumnsQz::Add()
{
    FColumns.push_back(std::make_unique<TDBGridColumnQz>());
    return FColumns.back().get();
}

TDBGridQz::TDBGridQz(TComponent* AOwner)
    : TCustomControlQz(AOwner), FColumns(std::make_unique<TDBGridColumnsQz>()), FTitleFont(std::make_unique<TFont>())
{
    SetTabStop(true);
}

TDBGridQz::~TDBGridQz() = default;

void TDBGridQz::SetDataSource(TDataSource* Value)
{
    if (FDataSource == Value)
        return;
    if (FDataSource)
        FDataSource->RemoveFreeNotification(this);
    FDataSource = Value;
    if (FDataSource)
        FDataSource->FreeNotification(this);
}

void TDBGridQz::CellClick(TDBGridColumnQz* Column, TMouseButton)
{
    if (OnCellClick)
        OnCellClick(Column);
}

void TDBGridQz::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSource)
        FDataSource = nullptr;
}
