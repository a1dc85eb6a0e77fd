x = <Data."Name" + "unclosed
import "missing";
