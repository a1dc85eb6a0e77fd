Tselect a -- note
/* x
*/ from "t" where b = 0x1F
