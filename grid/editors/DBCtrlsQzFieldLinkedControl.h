// A control class bound to one field through a field data link.
#pragma once

#include "DBCtrlsQz.h"

// The link's accessors over any control class: the field, the field name,
// the data source (not set while loading when the link's is fixed; cleared
// when it goes) and the read-only state are the link's, its actions run on
// the data source, and CM_GETDATALINK answers the link. The control wires
// the link's events and frees the link first while it goes.
template <class Base>
class TFieldLinkedControlQz : public Base {
public:
    explicit TFieldLinkedControlQz(TComponent* AOwner) : Base(AOwner), FDataLink(std::make_unique<TFieldDataLinkQz>())
    {
        FDataLink->Control = this;
    }

    TFieldDataLinkQz* GetDataLink() const { return FDataLink.get(); }
    TField* GetField() const { return FDataLink->GetField(); }
    String GetDataField() const { return FDataLink->GetFieldName(); }
    void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    void SetDataSource(TDataSource* Value)
    {
        if (!(FDataLink->GetDataSourceFixed() && this->GetComponentState().Contains(csLoading)))
            FDataLink->SetDataSource(Value);
        if (Value)
            Value->FreeNotification(this);
        FDataSource = Value;
    }
    bool GetReadOnly() const { return FDataLink->GetReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }

    bool ExecuteAction(TBasicAction* Action) { return FDataLink->ExecuteAction(Action); }
    bool UpdateAction(TBasicAction* Action) { return FDataLink->UpdateAction(Action); }

    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == CM_GETDATALINK)
            Message.Result = LRESULT(ObjectToHandle(FDataLink.get()));
        else
            Base::Dispatch(Message);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        Base::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FDataSource) {
            FDataSource = nullptr;
            SetDataSource(nullptr);
        }
    }

    std::unique_ptr<TFieldDataLinkQz> FDataLink;

private:
    TDataSource* FDataSource = nullptr;
};
