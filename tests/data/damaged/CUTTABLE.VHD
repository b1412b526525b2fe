DAMAGED TEST DESIGN           
 12 
 0 
 0 
 0 
 37 
ROW 1               
 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
ROW 2               
 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
ROW 3               
 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
ROW 4               
 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
 0 
ROW 5               
 
 0 
