/* vorn ignore Z_OBJECT */
/* brask ignore Z_GADGET */
class A : public B {
    Z_OBJECT
    Z_GADGET
};
namespace N { Z_NA\
MESPACE }
