// Message: a snapshot of one queued record, handed out by its queue.
#pragma once
#include "com/typed.h"
#include "frame/libobject.h"
#include "msg/record.h"

namespace k10::msg {

class Messages;

class Message : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Message";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID {
        idDelete = 1,
        idDeleted = 2,
        idDestination = 3,
        idIndex = 4,
        idMessage = 5,
        idParameters = 6,
        idParent = 7,
        idSource = 8,
        idTime = 9
    };
    Message(com::Ptr<Messages> parent, RecordPtr record);
    ~Message() override;

    int32_t Index() const { return index_; }
    // No parent any more, or the parent no longer holds the record.
    bool Deleted() const;
    // Removes the record from the parent queue, then drops the parent and the values.
    void Delete();
    // The posted value (the automation member Message), source and destination.
    const com::Variant& Value() const { return record_->message; }
    const com::Variant& Source() const { return record_->source; }
    const com::Variant& Destination() const { return record_->destination; }
    // The parameter array given at posting (an empty array without parameters).
    com::TypedArray<VT_VARIANT> Parameters() const;
    com::Date Time() const { return {record_->time}; }
    const Record& record() const { return *record_; }
    Messages* Parent() const { return parent_.get(); }

protected:
    // A message counts as deleted as soon as its queue no longer holds the record.
    void BeforeCall(const com::Member& m) override;

private:
    int32_t index_;
    double time_;
    RecordPtr record_;
    com::Ptr<Messages> parent_;
};

}  // namespace k10::msg
