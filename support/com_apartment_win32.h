#pragma once
// COM on the calling thread for the objects the program creates (the picture decoder's).
namespace quorvi {

// Initialises COM on the calling thread while it lives, and undoes only what it did.
class ComApartment {
  public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool initialised_ = false;
};

}  // namespace quorvi
